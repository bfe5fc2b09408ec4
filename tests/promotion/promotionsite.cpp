/*
 * Brings the promotion site up in dependency order, clusters, demo data, servers, then balancer,
 * and stops at the first step that fails, handing its reason to the caller.
 */
#include "promotionsite.h"

#include "failoverrig.h"

QString PromotionSite::missing() {
    if (const QString missing = ReplicationPair::missing(); !missing.isEmpty()) {
        return missing;
    }
    if (Balancer::program().isEmpty()) {
        return QStringLiteral("haproxy is not installed (scripts/setup installs it)");
    }
    return {};
}

QString PromotionSite::reseed() {
    QString output;
    // The URL asks for a writable session, so the seeding reaches whichever node is primary at the
    // time, also after a promotion.
    return runServerCommand({"--db", pair_.url(), "--seed-demo=8", "--seed-only"}, &output) == 0
               ? QString()
               : QStringLiteral("seeding failed: ") + output;
}

QString PromotionSite::start() {
    if (const QString failure = pair_.start(); !failure.isEmpty()) {
        return failure;
    }
    if (const QString failure = reseed(); !failure.isEmpty()) {
        return failure;
    }
    // The ports are kept because the balancer's configuration below needs both servers' call and
    // health ports.
    for (std::size_t i = 0; i < servers_.size(); ++i) {
        ports_[i] = freeLoopbackPort();
        healthPorts_[i] = freeLoopbackPort();
        const QStringList health{QStringLiteral("--metrics-listen"),
                                 QStringLiteral("127.0.0.1:%1").arg(healthPorts_[i])};
        if (!servers_[i].start(pair_.url(), health, ports_[i])) {
            return servers_[i].failure();
        }
    }
    front_ = freeLoopbackPort();
    return startDocumentedBalancer(balancer_, ports_, healthPorts_, front_);
}
