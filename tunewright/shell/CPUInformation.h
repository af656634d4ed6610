#pragma once

#include <QString>
#include <cstdint>

// Processor facts of the first processor in a /proc/cpuinfo text.
class CPUInformation {
public:
    CPUInformation(const QString& cpuInfo, int32_t processors, const QString& maxFrequencyKHz);

    // Whole MHz, or "Could not be determined".
    QString ClockSpeed() const { return m_clockSpeed; }
    int32_t NumberOfProcessors() const { return m_processors; }
    // 386, 486 or 586 for those families, otherwise 0.
    int32_t ProcessorType() const { return m_type; }
    QString ProcessorLevel() const { return m_level; }
    // "Model <model>, Stepping <stepping>"
    QString ProcessorRevision() const { return m_revision; }

private:
    QString m_clockSpeed;
    int32_t m_processors = 0;
    int32_t m_type = 0;
    QString m_level;
    QString m_revision;
};
