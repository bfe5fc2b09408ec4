/*
 * Decides whether a connection is admitted and which branches it may name. admit() asks the
 * throttle first, then check() tries the certificate, the desk list's tokens and the shared token
 * in that order, and the resulting ProvenDesk carries the grant from then on. refresh() compares
 * the generation stored in it with the desk list's and rereads the entry when they differ;
 * checkBranches() looks only at the grant, so refresh() has to run before it for a reloaded list
 * to count. Refusals are written to the audit log on each of these paths.
 */
#include "access/deskaccess.h"

#include "access/accesstoken.h"
#include "logging/calllog.h"

namespace appserver::access {

using logging::lcAudit;
using storage::DeskOrigin;
using storage::orUnknown;

namespace {

DeskEntry everyBranch() {
    DeskEntry entry;
    entry.allBranches = true;
    return entry;
}

// Each cause's metrics label and what the desk is told; a branch's refusal names the desk
// and the branch (checkBranches).
struct CauseText {
    const char* label;
    const char* message;
};

// The cause's numeric value is the index, so the table must follow the enum's order: Throttled is
// 4 and picks "endereco_bloqueado". A new cause needs its row at the same position, or the lookup
// returns another cause's text or reads past the end.
const CauseText& textOf(AccessCause cause) {
    static const CauseText texts[] = {
        {"sem_credencial", "Acesso negado: o servidor de aplicação exige um token de acesso e a "
                           "estação não enviou nenhum."},
        {"token_invalido", "Acesso negado: o token de acesso da estação não confere com o do "
                           "servidor de aplicação."},
        {"certificado_invalido", "Acesso negado: o certificado da estação não foi aceito "
                                 "(autoridade não reconhecida ou fora da validade)."},
        {"estacao_desconhecida", "Acesso negado: a estação do certificado não consta da lista "
                                 "de estações do servidor de aplicação."},
        {"endereco_bloqueado", "Acesso negado: muitas tentativas com credencial inválida a "
                               "partir deste endereço; tente de novo em alguns minutos."},
        {"credencial_revogada",
         "Acesso negado: a credencial desta estação foi revogada ou substituída."},
        {"filial_nao_permitida", ""},
    };
    return texts[static_cast<int>(cause)];
}

AccessRefusal refusal(AccessCause cause) {
    return {cause, QString::fromUtf8(textOf(cause).message)};
}

} // namespace

const char* causeLabel(AccessCause cause) {
    return textOf(cause).label;
}

AccessPolicy::AccessPolicy(Rotatable<QByteArray> sharedTokenDigest, std::shared_ptr<DeskList> desks)
    : sharedTokenDigest_(std::move(sharedTokenDigest)), desks_(std::move(desks)) {}

// A blocked address is refused before its credential is looked at, so even a correct token does
// not get through during the block.
std::variant<ProvenDesk, AccessRefusal> AccessPolicy::admit(const QString& token,
                                                            const PeerCertificate& certificate,
                                                            const DeskOrigin& declared) {
    const QString& address = declared.address;
    std::variant<ProvenDesk, AccessRefusal> outcome = throttle_.blocked(address)
                                                          ? refusal(AccessCause::Throttled)
                                                          : check(token, certificate, declared);
    if (const auto* refused = std::get_if<AccessRefusal>(&outcome)) {
        logRefusal(refused->cause, declared);
        // Refusals caused by the block itself are not counted as new failures. The warning about
        // the address is written only when failed() returns true, apart from the refusal line
        // logged above for each attempt.
        if (refused->cause != AccessCause::Throttled && throttle_.failed(address)) {
            qCWarning(lcAudit).noquote()
                << QStringLiteral("endereço \"%1\" recusado por %2 s: %3 falhas de credencial")
                       .arg(address)
                       .arg(FailureThrottle::kBlock.count())
                       .arg(FailureThrottle::kMaxFailures);
        }
    }
    return outcome;
}

std::variant<ProvenDesk, AccessRefusal> AccessPolicy::check(const QString& token,
                                                            const PeerCertificate& certificate,
                                                            const DeskOrigin& declared) const {
    // Starts as an unnamed connection with every branch; a match in the desk list replaces the
    // grant with the entry's and fills in the proven name.
    ProvenDesk desk{declared, {}, everyBranch(), 0};
    // A rejected certificate ends the check even if a valid token came with it.
    if (certificate.state == PeerCertificate::State::Rejected) {
        return refusal(AccessCause::BadCertificate);
    }
    const std::shared_ptr<const DeskTable> table = desks_ ? desks_->current() : nullptr;
    desk.generation = desks_ ? desks_->generation() : 0;
    // A trusted certificate settles the matter alone: without a listed desk of that common name
    // the answer is a refusal, with no fallback to the token. tokenDigest stays empty here, which
    // refresh() later reads as "proven by certificate".
    if (certificate.state == PeerCertificate::State::Trusted) {
        const DeskEntry* entry = table ? table->byName(certificate.commonName) : nullptr;
        if (!entry) {
            return refusal(AccessCause::UnknownDesk);
        }
        desk.origin.proven = entry->name;
        desk.grant = *entry;
        return desk;
    }
    const QByteArray shared = sharedTokenDigest_.current();
    // With neither a list nor a shared token nothing is asked for, and the connection keeps every
    // branch. A configured list is enough to make a credential necessary.
    if (!table && shared.isEmpty()) {
        return desk;
    }
    if (token.isEmpty()) {
        return refusal(AccessCause::NoCredential);
    }
    const QByteArray digest = tokenDigest(token);
    // The entry points into the table, which the local shared_ptr keeps alive through a reload;
    // name and grant are copied out before it is released.
    if (const DeskEntry* entry = table ? table->byTokenDigest(digest) : nullptr) {
        desk.origin.proven = entry->name;
        desk.tokenDigest = digest;
        desk.grant = *entry;
        return desk;
    }
    // Without a shared token this compares 0 bytes with 32 and fails on length, so an unset shared
    // token matches nothing. A match leaves the desk unnamed, with every branch.
    if (sameDigest(shared, digest)) {
        return desk;
    }
    return refusal(AccessCause::WrongToken);
}

// Unnamed connections are passed over: they hold no list entry that could change. For a named desk
// holding generation 3, nothing is read until the list reports 4.
std::optional<AccessRefusal> AccessPolicy::refresh(ProvenDesk& desk) const {
    if (!desks_ || desk.origin.proven.isEmpty() || desks_->generation() == desk.generation) {
        return std::nullopt;
    }
    // The number is taken before the table. If a reload falls between the two, the desk holds the
    // older number with the newer table and merely refreshes once more on its next call.
    desk.generation = desks_->generation();
    const std::shared_ptr<const DeskTable> table = desks_->current();
    const DeskEntry* entry = table->byName(desk.origin.proven);
    // A desk proven by certificate has no digest to compare, so being listed under its name is
    // enough; one proven by token must still have that same digest.
    const bool sameCredential =
        entry && (desk.tokenDigest.isEmpty() || sameDigest(entry->tokenDigest, desk.tokenDigest));
    if (!sameCredential) {
        logRefusal(AccessCause::Revoked, desk.origin);
        return refusal(AccessCause::Revoked);
    }
    desk.grant = *entry;
    return std::nullopt;
}

// Stops at the first branch not granted: a grant of GRU1,GRU2 asked for GRU1 and BSB1 is refused
// naming BSB1. An empty list passes, and so does an unnamed connection, whose grant covers every
// branch.
std::optional<AccessRefusal> AccessPolicy::checkBranches(const ProvenDesk& desk,
                                                         const QStringList& branches) {
    for (const QString& branch : branches) {
        if (!desk.grant.grants(branch)) {
            logRefusal(AccessCause::BranchNotGranted, desk.origin, branch);
            return AccessRefusal{
                AccessCause::BranchNotGranted,
                QStringLiteral("Acesso negado: a estação %1 não tem acesso à filial %2.")
                    .arg(desk.origin.proven, branch)};
        }
    }
    return std::nullopt;
}

// An empty branch selects the form without "filial pedida". The "filial" field is the branch the
// desk declared, not the one a call asked for.
void logRefusal(AccessCause cause, const DeskOrigin& desk, const QString& branch) {
    const QString label = QString::fromLatin1(causeLabel(cause));
    if (branch.isEmpty()) {
        qCWarning(lcAudit) << "recusa" << label << "endereço" << orUnknown(desk.address)
                           << "credencial" << orUnknown(desk.proven) << "estação"
                           << orUnknown(desk.host) << "usuário" << orUnknown(desk.user) << "filial"
                           << orUnknown(desk.branch);
        return;
    }
    qCWarning(lcAudit) << "recusa" << label << "endereço" << orUnknown(desk.address) << "credencial"
                       << orUnknown(desk.proven) << "estação" << orUnknown(desk.host) << "usuário"
                       << orUnknown(desk.user) << "filial" << orUnknown(desk.branch)
                       << "filial pedida" << branch;
}

} // namespace appserver::access
