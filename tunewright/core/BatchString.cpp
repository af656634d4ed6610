/*
 * Converts the stored text by the selected mode, reading the system locale on each call and
 * returning the text unchanged for an unknown mode.
 */
#include "core/BatchString.h"

#include <QLocale>

QString BatchString::Convert() const
{
    const QLocale locale = QLocale::system();
    switch (m_conversion) {
    case 1:
        return locale.toUpper(m_text);
    case 2:
        return locale.toLower(m_text);
    case 3: {
        QString text = locale.toLower(m_text);
        bool wordStart = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
                wordStart = true;
            } else if (wordStart) {
                // The upper case may be longer than one character ("ß" gives "SS"), so the loop
                // rereads the size.
                text.replace(i, 1, locale.toUpper(QString(c)));
                wordStart = false;
            }
        }
        return text;
    }
    default:
        return m_text;
    }
}
