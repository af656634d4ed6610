/*
 * Asks the system on each call and keeps nothing; where a system call or a file fails, the answer
 * is an empty text, or 0 for the processor count.
 */
#include "shell/LinuxSystemFacts.h"

#include <QFile>
#include <QSysInfo>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

QString readText(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString LinuxSystemFacts::kernelName() const
{
    utsname names{};
    return uname(&names) == 0 ? QString::fromUtf8(names.sysname) : QString();
}

QString LinuxSystemFacts::kernelRelease() const
{
    utsname names{};
    return uname(&names) == 0 ? QString::fromUtf8(names.release) : QString();
}

QString LinuxSystemFacts::distribution() const
{
    return QSysInfo::prettyProductName();
}

QString LinuxSystemFacts::computerName() const
{
    char name[1024] = {};
    // gethostname need not end a cut name with a zero; the zeroed buffer and the withheld last
    // byte make sure one is there.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromUtf8(name);
}

QString LinuxSystemFacts::userName() const
{
    // From the password database, not $USER: the environment can say anything.
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_name ? QString::fromUtf8(entry->pw_name) : QString();
}

QString LinuxSystemFacts::cpuInfo() const
{
    return readText("/proc/cpuinfo");
}

int32_t LinuxSystemFacts::onlineProcessors() const
{
    // sysconf answers -1 when it cannot tell, which becomes 0 here.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : 0;
}

QString LinuxSystemFacts::maxFrequencyKHz() const
{
    // The file ends in a line break, which trimmed drops; a machine without cpufreq has no such
    // file.
    return readText("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq").trimmed();
}
