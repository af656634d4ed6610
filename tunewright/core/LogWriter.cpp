#include "core/LogWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The user's time form with seconds but without the time zone that the long form carries.
QString timeWithSeconds(const QLocale& locale, const QTime& time)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(time, format.trimmed());
}

} // namespace

bool LogWriter::WriteLog(const QString& text)
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" ") +
                         timeWithSeconds(locale, now.time()) + QStringLiteral(" - ") + text + QStringLiteral("\r\n");

    QFile file(m_fileName);
    bool written = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QByteArray bytes = line.toUtf8();
        written = file.write(bytes) == bytes.size();
        file.close(); // flushes; a full disk shows here
        written = written && file.error() == QFileDevice::NoError;
    }
    if (written)
        return true;

    m_lastError.CopyError(AppError(ErrorNumbers::FileAccess, QCoreApplication::applicationName(), file.errorString()));
    m_lastError.Description = QStringLiteral("Es konnte nicht ins LogFile '") + m_fileName +
                              QStringLiteral("' geschrieben werden.") + QStringLiteral("\r\n") +
                              m_lastError.Description;
    return false;
}
