/*
 * Copies the system facts into plain members at construction, so the getters and the composed
 * system line never go back to the source.
 */
#include "shell/CInformation.h"

#include "shell/SystemFacts.h"

#include <QRegularExpression>

CInformation::CInformation(const SystemFacts& facts)
    : m_platform(facts.kernelName()), m_csd(facts.distribution()), m_computer(facts.computerName()),
      m_user(facts.userName()), m_cpu(facts.cpuInfo(), facts.onlineProcessors(), facts.maxFrequencyKHz())
{
    // "6.1.0-13-amd64": the three leading numbers; a missing or oversized one reads 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto match = numbers.match(facts.kernelRelease());
    // A group that did not match is an empty string, which toInt turns into 0: "6.1" gives "6",
    // "1" and "0".
    const auto part = [&match](int i) { return QString::number(match.captured(i).toInt()); };
    m_major = part(1);
    m_minor = part(2);
    m_build = part(3);
}

QString CInformation::os() const
{
    return m_platform + QStringLiteral(" version: ") + m_major + QLatin1Char('.') + m_minor +
           QStringLiteral(" Build : ") + m_build + QLatin1Char(' ') + m_csd;
}
