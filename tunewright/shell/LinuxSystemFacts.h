#pragma once

#include "shell/SystemFacts.h"

// The running system's facts: uname, os-release, the password database, /proc and /sys.
class LinuxSystemFacts : public SystemFacts {
public:
    QString kernelName() const override;
    QString kernelRelease() const override;
    QString distribution() const override;
    QString computerName() const override;
    QString userName() const override;
    QString cpuInfo() const override;
    int32_t onlineProcessors() const override;
    QString maxFrequencyKHz() const override;
};
