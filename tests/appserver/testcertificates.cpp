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
