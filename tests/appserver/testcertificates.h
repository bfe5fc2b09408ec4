#pragma once
// Certificates made at test time with the openssl command: an authority, two server
// certificates it signed for 127.0.0.1 (with their keys: the second is the first renewed),
// a second authority, desk certificates for one desk name and key (signed by the first
// authority, by the second, and by the first but expired long ago), and on request more
// server certificates with chosen dates. Nothing is stored in the repository.
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

class TestCertificates {
public:
    // false (with the reason in failure()) when openssl is missing or fails.
    bool make();
    QString failure() const { return failure_; }

    QString authority() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    QString otherAuthority() const { return dir_.filePath(QStringLiteral("other-ca.pem")); }
    QString serverCertificate() const { return dir_.filePath(QStringLiteral("server.pem")); }
    QString serverKey() const { return dir_.filePath(QStringLiteral("server.key")); }
    QString renewedCertificate() const { return dir_.filePath(QStringLiteral("renewed.pem")); }
    QString renewedKey() const { return dir_.filePath(QStringLiteral("renewed.key")); }
    QString otherAuthorityKey() const { return dir_.filePath(QStringLiteral("other-ca.key")); }

    // After make(): a server certificate NAME.pem valid from `from` until `until`, signed by
    // the authority for 127.0.0.1, and its key NAME.key (readable by its owner only).
    bool makeDated(const QString& name, const QDateTime& from, const QDateTime& until);
    QString file(const QString& name) const { return dir_.filePath(name); }

    // The desk name in the desk certificates' subject.
    static QString deskName() { return QStringLiteral("balcao-cert"); }
    // which: "trusted", "other" (the second authority's) or "expired".
    QString deskCertificate(const QString& which) const {
        return dir_.filePath(QStringLiteral("desk-%1.pem").arg(which));
    }
    QString deskKey() const { return dir_.filePath(QStringLiteral("desk.key")); }

private:
    bool openssl(const QStringList& arguments);
    bool write(const QString& name, const QByteArray& content);
    bool makeDeskCertificates();
    // Signs the request with the authority for the dates given, past ones too.
    bool signDated(const QString& request, const QString& certificate, const QDateTime& from,
                   const QDateTime& until, const QStringList& extra);
    // A key and a certificate for 127.0.0.1 signed by the authority, as NAME.key, NAME.pem.
    bool serverPair(const QString& name);

    QTemporaryDir dir_;
    QString failure_;
};
