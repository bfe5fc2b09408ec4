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

bool TestCertificates::write(const QString& name, const QByteArray& content) {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0) {
        failure_ = name + QStringLiteral(" not written");
        return false;
    }
    return true;
}

// The expired one needs dates in the past, which only `openssl ca` sets.
bool TestCertificates::makeDeskCertificates() {
    const QByteArray authorityConfiguration = "[ca]\ndefault_ca = test\n"
                                              "[test]\ndatabase = index.txt\n"
                                              "new_certs_dir = .\nserial = serial.txt\n"
                                              "default_md = sha256\npolicy = any\n"
                                              "[any]\ncommonName = supplied\n";
    return write(QStringLiteral("ca.cnf"), authorityConfiguration) &&
           write(QStringLiteral("index.txt"), {}) && write(QStringLiteral("serial.txt"), "01\n") &&
           openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "desk.key", "-out",
                    "desk.csr", "-subj", "/CN=" + deskName()}) &&
           openssl({"x509", "-req", "-in", "desk.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-days", "2", "-out", "desk-trusted.pem"}) &&
           openssl({"x509", "-req", "-in", "desk.csr", "-CA", "other-ca.pem", "-CAkey",
                    "other-ca.key", "-CAcreateserial", "-days", "2", "-out", "desk-other.pem"}) &&
           openssl({"ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca.key",
                    "-in", "desk.csr", "-out", "desk-expired.pem", "-notext", "-startdate",
                    "20200101000000Z", "-enddate", "20200102000000Z"});
}

bool TestCertificates::make() {
    if (!write(QStringLiteral("server.ext"), "subjectAltName=IP:127.0.0.1\n")) {
        return false;
    }
    const QStringList authority{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2"};
    return openssl(authority +
                   QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=Teste CA"}) &&
           openssl(authority + QStringList{"-keyout", "other-ca.key", "-out", "other-ca.pem",
                                           "-subj", "/CN=Outra CA"}) &&
           openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                    "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out",
                    "server.pem"}) &&
           makeDeskCertificates();
}
