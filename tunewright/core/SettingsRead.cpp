/*
 * Collects what failed while a settings document was read and turns it into one call of
 * SettingsKeptAside::keep. Readers report through notLoaded() and end with finish(); without that
 * last call the file stays where it is and nobody is told.
 */
#include "core/SettingsRead.h"

#include "core/SettingsKeptAside.h"

SettingsRead::SettingsRead(XMLIniFile& document, const QString& source) : m_document(document), m_source(source) {}

QString SettingsRead::valueText(const QString& section, const QString& key, const QString& reason)
{
    QString text = QStringLiteral("the value ") + section + QLatin1Char('/') + key + QStringLiteral(" does not load");
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

QString SettingsRead::formatsText(const QStringList& formats, const QString& reason)
{
    if (formats.isEmpty())
        return reason;
    const bool one = formats.size() == 1;
    return (one ? QStringLiteral("the format '") : QStringLiteral("the formats '")) +
           formats.join(QStringLiteral("', '")) +
           (one ? QStringLiteral("' does not load: ") : QStringLiteral("' do not load: ")) + reason;
}

void SettingsRead::notLoaded(const QString& section, const QString& key)
{
    notLoaded(valueText(section, key));
}

void SettingsRead::notLoaded(const QString& what)
{
    // m_first is also the flag for failure, so an empty text counts as none.
    if (m_first.isEmpty())
        m_first = what;
}

bool SettingsRead::finish()
{
    if (m_first.isEmpty())
        return false;
    SettingsKeptAside::keep(m_document.File(), m_source, m_first);
    // Cleared so that another finish() returns false unless something new has failed.
    m_first.clear();
    return true;
}
