/*
 * Works out how many descriptors the settings call for and, when serving, raises the process's
 * soft limit and refuses settings that still do not fit.
 */
#include "administration/descriptorbudget.h"

#include <sys/resource.h>

namespace appserver::administration {

qint64 descriptorsNeeded(const ServerSettings& settings) {
    // For 1000 connections, 100 awaiting their hello and 4 workers: 1000 + 100 + 20 + 64 = 1184.
    return qint64(settings.maxConnections) + settings.maxAwaitingHello +
           kDescriptorsPerWorker * settings.workers + kDescriptorMargin;
}

void fitDescriptorLimit(const ServerSettings& settings) {
    if (settings.mode != RunMode::Serve) {
        return;
    }
    rlimit limit{};
    // When the limit cannot be read there is nothing to compare with, and the start goes on.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    // The limit is read back after the attempt, so the check below uses the one really in force.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit); // on failure the limit stays as it was
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    const qint64 needed = descriptorsNeeded(settings);
    // An unlimited value is a marker and not a count, so it is tested apart.
    if (limit.rlim_cur != RLIM_INFINITY && rlim_t(needed) > limit.rlim_cur) {
        throw portuguese::OperatorError(
            QStringLiteral("as conexões configuradas não cabem no limite de descritores de "
                           "arquivo: --max-connections %1, --max-awaiting-hello %2 e %3 "
                           "trabalhadores exigem %4 descritores, e o limite do processo é %5 "
                           "(RLIMIT_NOFILE); aumente LimitNOFILE no serviço (ou ulimit -n) ou "
                           "reduza --max-connections")
                .arg(settings.maxConnections)
                .arg(settings.maxAwaitingHello)
                .arg(settings.workers)
                .arg(needed)
                .arg(qulonglong(limit.rlim_cur)));
    }
}

} // namespace appserver::administration
