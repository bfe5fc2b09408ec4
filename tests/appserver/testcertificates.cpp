#include "testcertificates.h"

#include <QFile>
#include <QProcess>

bool TestCertificates::openssl(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        failure_ = QStringLiteral("openssl %1: %2")
                       .arg(arguments.first(),
                            QString::fromUtf8(process.readAll()) + process.errorString());
        return false;
    }
    return true;
}

bool TestCertificates::serverPair(const QString& name) {
    return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
                    name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
           openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out",
                    name + ".pem"});
}

bool TestCertificates::make() {
    QFile extensions(dir_.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\n") < 0) {
        failure_ = QStringLiteral("extensions file not written");
        return false;
    }
    extensions.close();
    const QStringList authority{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2"};
    return openssl(authority +
                   QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=Teste CA"}) &&
           openssl(authority + QStringList{"-keyout", "other-ca.key", "-out", "other-ca.pem",
                                           "-subj", "/CN=Outra CA"}) &&
           serverPair(QStringLiteral("server")) && serverPair(QStringLiteral("renewed"));
}

bool TestCertificates::makeDated(const QString& name, const QDateTime& from,
                                 const QDateTime& until) {
    // `openssl ca`, unlike `x509`, takes any dates, past ones too; it keeps a register of
    // what it signed, which this folder holds.
    QFile config(dir_.filePath(QStringLiteral("ca.cnf")));
    QFile index(dir_.filePath(QStringLiteral("index.txt")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("[ca]\ndefault_ca = dated\n[dated]\ndatabase = index.txt\n"
                     "new_certs_dir = .\nserial = ca.srl\ndefault_md = sha256\n"
                     "policy = any\nunique_subject = no\n[any]\ncommonName = supplied\n") < 0 ||
        !index.open(QIODevice::Append)) {
        failure_ = QStringLiteral("openssl ca's files not written");
        return false;
    }
    config.close();
    index.close();
    const auto date = [](const QDateTime& time) {
        return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss'Z'"));
    };
    return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
                    name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
           openssl({"ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca.key",
                    "-in", name + ".csr", "-out", name + ".pem", "-notext", "-extfile",
                    "server.ext", "-startdate", date(from), "-enddate", date(until)}) &&
           QFile::setPermissions(file(name + ".key"), QFile::ReadOwner | QFile::WriteOwner);
}
