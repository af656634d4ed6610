/*
 * Gathers failed writes of settings documents into one message. A static pointer names the report
 * in force, so a writer reaches it through take() without being handed it. A new report goes in
 * front of the previous one and its destructor puts that one back, so reports must end in reverse
 * order of creation. The destructor shows nothing: the owner has to call tell() first.
 */
#include "core/SettingsWriteReport.h"

#include "core/FileFailure.h"
#include "core/Prompt.h"
#include "core/basUtilities.h"
#include "core/cError.h"

#include <QFileInfo>

namespace {

SettingsWriteReport*& current()
{
    static SettingsWriteReport* report = nullptr;
    return report;
}

} // namespace

SettingsWriteReport::SettingsWriteReport() : m_outer(current())
{
    current() = this;
}

SettingsWriteReport::~SettingsWriteReport()
{
    current() = m_outer;
}

bool SettingsWriteReport::take(const QString& file, std::exception_ptr failure)
{
    SettingsWriteReport* report = current();
    if (!report)
        return false;
    // A document is written once per key: its first failure says why, the others repeat it.
    if (!report->m_files.contains(file)) {
        report->m_files.append(file);
        cError record;
        record.CopyError(failure);
        basUtilities::LogError(FileFailure::named(file, record));
    }
    return true;
}

void SettingsWriteReport::tell(QWidget* owner) const
{
    if (m_files.isEmpty())
        return;
    QStringList folders;
    for (const QString& file : m_files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QString text;
    // Folders come in the order of their first failure: /a/x.xml, /b/y.xml and /a/z.xml give
    // "x.xml, z.xml" under /a, then "y.xml" under /b.
    for (const QString& folder : folders) {
        QStringList names;
        for (const QString& file : m_files)
            if (QFileInfo(file).absolutePath() == folder)
                names << QFileInfo(file).fileName();
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += QStringLiteral("The settings could not be saved in the folder '") + folder +
                QStringLiteral("'.\r\nNot written: ") + names.join(QStringLiteral(", "));
    }
    messageBox(text, PromptTypes::Icon::Critical, PromptTypes::Buttons::Ok, QString(), owner);
}
