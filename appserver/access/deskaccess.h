#pragma once
// Who may connect and what each connection may touch. At its hello a connection proves
// itself by a desk's token or client certificate (desklist.h), by the shared access token,
// or by nothing where the server asks for nothing; the proof names the desk and its
// branches. Before each call the grant is brought up to date with the desk list, so a
// desk removed from it, or whose token was replaced, is cut off on its next call. A
// refused hello counts against its address (failurethrottle.h). Every refusal goes to the
// audit log with the address and what the desk declared, never with what it presented.
// Shared by every worker; thread-safe.
#include "access/desklist.h"
#include "access/failurethrottle.h"
#include "access/rotatable.h"
#include "storage/audittrail.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <variant>

namespace appserver::access {

// The causes of a refusal, as the metrics label them (in this order: deskaccess.cpp
// keeps their texts by it).
enum class AccessCause {
    NoCredential,
    WrongToken,
    BadCertificate,
    UnknownDesk,
    Throttled,
    Revoked,
    BranchNotGranted,
};
const char* causeLabel(AccessCause cause);

struct AccessRefusal {
    AccessCause cause;
    QString message; // for the desk
};

// What the TLS handshake showed of the desk's certificate.
struct PeerCertificate {
    enum class State { None, Rejected, Trusted };
    State state = State::None;
    QString commonName; // of a trusted one
};

// What a connection proved, and the grant it holds.
struct ProvenDesk {
    storage::DeskOrigin origin; // origin.proven: the desk's name; empty when unnamed
    QByteArray tokenDigest;     // the desk token's; empty when proven by certificate
    DeskEntry grant;            // every branch for an unnamed connection
    quint64 generation = 0;     // of the desk list the grant was read from
};

class AccessPolicy {
public:
    // Asks for nothing: every connection gets every branch.
    AccessPolicy() = default;
    // sharedTokenDigest: the shared token's, empty when there is none (a copy shares its
    // replacements on a reload); desks: nullptr when no list.
    AccessPolicy(Rotatable<QByteArray> sharedTokenDigest, std::shared_ptr<DeskList> desks);

    // The hello's credential checked. declared: who the desk says it is and its address.
    std::variant<ProvenDesk, AccessRefusal> admit(const QString& token,
                                                  const PeerCertificate& certificate,
                                                  const storage::DeskOrigin& declared);
    // Brings desk.grant up to date; a refusal when the desk is no longer listed with the
    // credential it proved itself with.
    std::optional<AccessRefusal> refresh(ProvenDesk& desk) const;
    // The refusal of a call naming a branch the desk's grant does not hold.
    static std::optional<AccessRefusal> checkBranches(const ProvenDesk& desk,
                                                      const QStringList& branches);

    const Rotatable<QByteArray>& sharedTokenDigest() const { return sharedTokenDigest_; }
    const std::shared_ptr<DeskList>& desks() const { return desks_; }

private:
    std::variant<ProvenDesk, AccessRefusal> check(const QString& token,
                                                  const PeerCertificate& certificate,
                                                  const storage::DeskOrigin& declared) const;

    Rotatable<QByteArray> sharedTokenDigest_;
    std::shared_ptr<DeskList> desks_;
    FailureThrottle throttle_;
};

// One line in the audit category: the cause, the address, the proven and declared desk,
// and the branch asked for when that was the refusal's cause; never a token.
void logRefusal(AccessCause cause, const storage::DeskOrigin& desk, const QString& branch = {});

} // namespace appserver::access
