/*
 * Makes keys and certificates by running the openssl command in one temporary folder, where the
 * steps find each other's files by name. make() writes the extension file, creates two self-signed
 * authorities and then has them sign the server and desk certificates. makeDated() adds more from
 * the same authority and extension file, so make() must have succeeded before it. The steps are
 * chained with &&, so the first failure ends the work, and openssl() and write() leave their
 * reason in failure_.
 */
#include "testcertificates.h"

#include <QFile>
#include <QProcess>

bool TestCertificates::openssl(const QStringList& arguments) {
    QProcess process;
    // Bare names such as ca.pem in the arguments are looked up in this folder.
    process.setWorkingDirectory(dir_.path());
    // Brings openssl's error messages into the output that failure_ quotes.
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

bool TestCertificates::signDated(const QString& request, const QString& certificate,
                                 const QDateTime& from, const QDateTime& until,
                                 const QStringList& extra) {
    // `openssl ca`, unlike `x509`, takes any dates, past ones too; it keeps a register of
    // what it signed, which this folder holds.
    QFile index(dir_.filePath(QStringLiteral("index.txt")));
    // `openssl ca` needs its register to exist: Append creates it empty the first time and keeps
    // the earlier entries later. It also reads the next serial from ca.srl, which -CAcreateserial
    // makes when x509 first signs with this authority, so such a signing must come before.
    // unique_subject = no lets one subject be signed again and again.
    if (!write(QStringLiteral("ca.cnf"),
               "[ca]\ndefault_ca = dated\n[dated]\ndatabase = index.txt\n"
               "new_certs_dir = .\nserial = ca.srl\ndefault_md = sha256\n"
               "policy = any\nunique_subject = no\n[any]\ncommonName = supplied\n") ||
        !index.open(QIODevice::Append)) {
        failure_ = QStringLiteral("openssl ca's files not written");
        return false;
    }
    index.close();
    const auto date = [](const QDateTime& time) {
        // The Z stands for UTC, hence the conversion: noon at UTC-3 on 1 January 2020 becomes
        // 20200101150000Z.
        return time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss'Z'"));
    };
    return openssl(QStringList{"ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile",
                               "ca.key", "-in", request, "-out", certificate, "-notext",
                               "-startdate", date(from), "-enddate", date(until)} +
                   extra);
}

bool TestCertificates::makeDeskCertificates() {
    const QDateTime longAgo(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    // One request is signed three times, so the three certificates share key and subject and
    // differ only in what a test wants refused or accepted: the signer or the dates. The last is
    // valid from 1 to 2 January 2020, and comes after a signing by the same authority because it
    // needs ca.srl.
    return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "desk.key", "-out",
                    "desk.csr", "-subj", "/CN=" + deskName()}) &&
           openssl({"x509", "-req", "-in", "desk.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-days", "2", "-out", "desk-trusted.pem"}) &&
           openssl({"x509", "-req", "-in", "desk.csr", "-CA", "other-ca.pem", "-CAkey",
                    "other-ca.key", "-CAcreateserial", "-days", "2", "-out", "desk-other.pem"}) &&
           signDated("desk.csr", "desk-expired.pem", longAgo, longAgo.addDays(1), {});
}

bool TestCertificates::makeDated(const QString& name, const QDateTime& from,
                                 const QDateTime& until) {
    // A name "late" gives late.key, late.csr and late.pem in the folder; a name already in use has
    // its files replaced.
    return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
                    name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
           signDated(name + ".csr", name + ".pem", from, until, {"-extfile", "server.ext"}) &&
           QFile::setPermissions(file(name + ".key"), QFile::ReadOwner | QFile::WriteOwner);
}

// Each call makes a new key, so "renewed" differs from "server" in its key as well as its
// certificate. The address is put in subjectAltName through server.ext, since x509 is given the
// extensions there and not from the request.
bool TestCertificates::serverPair(const QString& name) {
    return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out",
                    name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
           openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out",
                    name + ".pem"});
}

bool TestCertificates::make() {
    // Comes first because serverPair() and makeDated() read this file when they sign.
    if (!write(QStringLiteral("server.ext"), "subjectAltName=IP:127.0.0.1\n")) {
        return false;
    }
    // With -x509, req writes a self-signed certificate instead of a request. The authorities last
    // two days, as do the certificates that x509 signs with them.
    const QStringList authority{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2"};
    return openssl(authority +
                   QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-subj", "/CN=Teste CA"}) &&
           openssl(authority + QStringList{"-keyout", "other-ca.key", "-out", "other-ca.pem",
                                           "-subj", "/CN=Outra CA"}) &&
           serverPair(QStringLiteral("server")) && serverPair(QStringLiteral("renewed")) &&
           makeDeskCertificates();
}
