/*
 * Renames a settings file that does not load, logs it and tells the user, at once or through a
 * gathering report. Two statics hold the shared state: the report now gathering, and the files
 * that could not be moved. keep() hands its text to tellOrGather(), which appends it to the
 * current report or shows a box. Reports nest like scopes: each remembers the one before it, and
 * puts it back in tell() or in its destructor.
 */
#include "core/SettingsKeptAside.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/basUtilities.h"
#include "core/cError.h"
#include "platform/NoReplaceMove.h"
#include "platform/RenameCalls.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int kMaxNames = 1000;

SettingsKeptAside*& gathering()
{
    // Returned by reference so that constructor, destructor and tell() can assign to it; null
    // means that no report gathers.
    static SettingsKeptAside* report = nullptr;
    return report;
}

QSet<QString>& heldFiles()
{
    // Nothing takes an entry out, so a file stays held until the program ends. The path is
    // compared as text, so callers must use the same spelling.
    static QSet<QString> files;
    return files;
}

// Moves the file to the first free name of its kind; the name, or empty with `reason` set. Only the file's own
// entry moves (a link as the link), and a name that is taken is never replaced, also where the file system has
// no no-replace rename.
QString moveAside(const QString& file, QString& reason, RenameCalls& calls)
{
    const QByteArray from = QFile::encodeName(file);
    struct stat st {};
    // lstat looks at the link and not at its target, so a link whose target is gone can still be
    // moved aside.
    if (::lstat(from.constData(), &st) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        reason = QStringLiteral("it is not a file");
        return QString();
    }
    // The time is read once, before the loop, so every try shares one stem: first the stem alone,
    // then with "-2", up to "-1000".
    const QString stem =
        file + QStringLiteral(".broken-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString name = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        const NoReplaceMove::Result moved = NoReplaceMove::move(calls, from, QFile::encodeName(name));
        if (moved.outcome == NoReplaceMove::Outcome::Done)
            return name;
        // An outcome that is neither Done nor Failed goes on to the next number; a real failure
        // would only repeat under another name.
        if (moved.outcome == NoReplaceMove::Outcome::Failed) {
            reason = QString::fromLocal8Bit(std::strerror(moved.error));
            return QString();
        }
    }
    reason = QStringLiteral("every name for it is taken");
    return QString();
}

} // namespace

SettingsKeptAside::SettingsKeptAside() : m_outer(gathering())
{
    gathering() = this;
}

SettingsKeptAside::~SettingsKeptAside()
{
    // After tell() the outer report is already back and m_gathering is false, so it is not put
    // back a second time.
    if (m_gathering && gathering() == this)
        gathering() = m_outer;
}

QString SettingsKeptAside::keep(const QString& file, const QString& source, const QString& what, RenameCalls* calls)
{
    if (held(file))
        return QString();
    QString reason;
    RenameCalls real;
    const QString kept = moveAside(file, reason, calls ? *calls : real);
    const QString failure =
        QStringLiteral("The settings file '") + file + QStringLiteral("' does not load (") + what + QStringLiteral(")");
    cError record;
    record.Number = ErrorNumbers::CustomBase;
    record.Source = source;
    QString text = QStringLiteral("The settings file '") + file + QStringLiteral("' could not be read in full (") +
                   what + QStringLiteral(").\r\n");
    if (kept.isEmpty()) {
        // Marked before the user is told, so held() already answers true while the message box is
        // open.
        heldFiles().insert(file);
        record.Description = failure + QStringLiteral("; it could not be kept aside (") + reason +
                             QStringLiteral(") and is left as it is, not written over");
        text += QStringLiteral("It could not be kept aside (") + reason +
                QStringLiteral("), so it is left as it is: the settings of this run are not saved in it.");
    } else {
        record.Description = failure + QStringLiteral("; it is kept as '") + kept + QStringLiteral("'");
        text += QStringLiteral("It is kept as '") + kept +
                QStringLiteral("'; the settings that could not be read are back to their defaults.");
    }
    basUtilities::LogError(record);
    tellOrGather(text);
    return kept;
}

bool SettingsKeptAside::held(const QString& file)
{
    return heldFiles().contains(file);
}

void SettingsKeptAside::tellOrGather(const QString& text)
{
    if (SettingsKeptAside* report = gathering())
        report->m_texts.append(text);
    else
        messageBox(text, PromptTypes::Icon::Exclamation);
}

void SettingsKeptAside::tell(QWidget* owner)
{
    // The message runs a loop of its own: what is kept aside meanwhile is told by itself.
    if (m_gathering && gathering() == this)
        gathering() = m_outer;
    // Set before the box opens, so the destructor leaves the gathering pointer alone even when the
    // box raises.
    m_gathering = false;
    if (!m_texts.isEmpty())
        messageBox(m_texts.join(QStringLiteral("\r\n\r\n")), PromptTypes::Icon::Exclamation, PromptTypes::Buttons::Ok,
                   QString(), owner);
    m_texts.clear();
}
