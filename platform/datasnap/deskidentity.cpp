/*
 * Holds one credentials record for the process and builds the identity: host and user are looked
 * up at the first call and kept, while the branch is read again each time, so a later
 * SetDeskCredentials still changes it.
 */
#include "datasnap/deskidentity.h"

#include "wire/message.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace datasnap {

namespace {

DeskCredentials& credentials() {
    static DeskCredentials value;
    return value;
}

QString sendable(const QString& value) {
    return wire::IsDeskIdentity(value) ? value : QString();
}

QString operatingSystemUser() {
    if (const passwd* entry = ::getpwuid(::geteuid())) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER");
}

} // namespace

void SetDeskCredentials(const DeskCredentials& value) {
    credentials() = value;
}

// Refers to the live record: a later SetDeskCredentials shows through it.
const DeskCredentials& CurrentDeskCredentials() {
    return credentials();
}

DeskIdentity CurrentDeskIdentity() {
    static const QString host = sendable(QSysInfo::machineHostName());
    static const QString user = sendable(operatingSystemUser());
    return {host, user, sendable(credentials().branch)};
}

} // namespace datasnap
