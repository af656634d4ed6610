#pragma once

#include "shell/CPUInformation.h"

#include <QString>

class SystemFacts;

// Operating system, computer and user facts, read once from the facts source.
class CInformation {
public:
    explicit CInformation(const SystemFacts& facts);

    QString OSVersion() const { return m_platform; }
    QString OSMajorVersion() const { return m_major; }
    QString OSMinorVersion() const { return m_minor; }
    QString OSBuildNumber() const { return m_build; }
    QString OSCSDVersion() const { return m_csd; }
    // "<platform> version: <major>.<minor> Build : <build> <csd>"
    QString os() const;
    QString ComputerName() const { return m_computer; }
    QString UserName() const { return m_user; }
    const class CPUInformation& CPUInformation() const { return m_cpu; }

private:
    QString m_platform;
    QString m_major;
    QString m_minor;
    QString m_build;
    QString m_csd;
    QString m_computer;
    QString m_user;
    class CPUInformation m_cpu;
};
