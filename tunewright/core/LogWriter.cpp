/*
 * Builds a dated line in the system locale's form and appends it, as UTF-8, to a file opened for
 * that line alone. Opening, writing and closing can each fail, and the first failure's text ends
 * up in the last error. A refusal by OwnFile is also kept apart, so that a caller can tell it from
 * an ordinary write failure.
 */
#include "core/LogWriter.h"

#include "platform/OwnFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The user's time form with seconds but without the time zone that the long form carries.
QString timeWithSeconds(const QLocale& locale, const QTime& time)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "HH:mm:ss t" becomes "HH:mm:ss"; the trim below removes the space left over when the zone
    // stands first.
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(time, format.trimmed());
}

// Writes all bytes; the system's text for the failure, or empty.
QString writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal came before any byte was written, so the same rest is tried again.
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it is reported as a full
        // disk.
        if (wrote <= 0)
            return QString::fromLocal8Bit(std::strerror(wrote < 0 ? errno : ENOSPC));
        done += wrote;
    }
    return QString();
}

} // namespace

bool LogWriter::WriteLog(const QString& text)
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" ") +
                         timeWithSeconds(locale, now.time()) + QStringLiteral(" - ") + text + QStringLiteral("\r\n");

    // Cleared for each call, so an earlier refusal does not outlive a later success; the last
    // error is not cleared.
    m_refusal.clear();
    const OwnFile::Result opened = OwnFile::open(m_fileName, O_WRONLY | O_APPEND | O_CREAT);
    QString failure = opened.reason;
    if (opened) {
        failure = writeAll(opened.fd, line.toUtf8());
        // A full disk may show only here.
        if (::close(opened.fd) != 0 && failure.isEmpty())
            failure = QString::fromLocal8Bit(std::strerror(errno));
        if (failure.isEmpty())
            return true;
    }
    if (opened.outcome == OwnFile::Outcome::Refused)
        m_refusal = opened.reason;

    m_lastError.CopyError(AppError(ErrorNumbers::FileAccess, QCoreApplication::applicationName(), failure));
    // Put in front after CopyError has filled the record, so the system's reason stays as the
    // second line.
    m_lastError.Description = QStringLiteral("Es konnte nicht ins LogFile '") + m_fileName +
                              QStringLiteral("' geschrieben werden.") + QStringLiteral("\r\n") +
                              m_lastError.Description;
    return false;
}
