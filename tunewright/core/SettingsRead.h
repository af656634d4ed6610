#pragma once

#include "core/AppError.h"
#include "core/XMLIniFile.h"

#include <QString>
#include <QStringList>

// One pass that reads a page's settings document. A value that does not load gives its fallback and is named;
// at the end of the pass the document is kept aside (SettingsKeptAside), once, under the first name, before the
// page writes its own settings in its place.
class SettingsRead {
public:
    // `source` names the reader in the error log.
    SettingsRead(XMLIniFile& document, const QString& source);

    // "the value <section>/<key> does not load", then ": " and the reason where one is given.
    static QString valueText(const QString& section, const QString& key, const QString& reason = QString());
    // "the format 'a' does not load: <reason>" or "the formats 'a', 'b' do not load: <reason>"; the reason
    // alone when no format is named.
    static QString formatsText(const QStringList& formats, const QString& reason);

    // The value's text (`defaultText` when missing) converted by `convert`; when the conversion raises, the
    // value is named with the failure's description and `fallback` is the result.
    template <typename T, typename Convert>
    T value(const QString& section, const QString& key, const QString& defaultText, T fallback, Convert convert)
    {
        const QString text = m_document.getSectionValue(section, key, defaultText);
        try {
            return convert(text);
        } catch (const AppError& failure) {
            notLoaded(valueText(section, key, failure.Description));
            return fallback;
        }
    }
    // A value the caller found wrong.
    void notLoaded(const QString& section, const QString& key);
    // Anything else of the document that did not load, as `what` says.
    void notLoaded(const QString& what);

    // Keeps the document aside when something did not load; true when it did.
    bool finish();

private:
    XMLIniFile& m_document;
    QString m_source;
    QString m_first;
};
