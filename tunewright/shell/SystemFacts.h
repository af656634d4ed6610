#pragma once

#include <QString>
#include <cstdint>

// The machine facts the information window shows, behind one interface so tests feed fixed values.
class SystemFacts {
public:
    virtual ~SystemFacts() = default;
    virtual QString kernelName() const = 0;    // "Linux"
    virtual QString kernelRelease() const = 0; // "6.1.0-13-amd64"
    virtual QString distribution() const = 0;  // "Debian GNU/Linux 12 (bookworm)"
    virtual QString computerName() const = 0;
    virtual QString userName() const = 0;
    virtual QString cpuInfo() const = 0; // the text of /proc/cpuinfo
    virtual int32_t onlineProcessors() const = 0;
    virtual QString maxFrequencyKHz() const = 0; // cpufreq's cpuinfo_max_freq text, or ""
};
