/*
 * Reads and writes the tag editor page's settings through an XMLIniFile, with load() and save()
 * sharing the section names. load() starts from the struct's defaults and replaces each value
 * whose text converts. Numbers that do not convert are reported to a SettingsRead, whose finish()
 * has the file kept aside after the last value.
 */
#include "core/TagEditorSettings.h"

#include "core/AppError.h"
#include "core/NumberText.h"
#include "core/SettingsRead.h"
#include "core/XMLIniFile.h"

namespace {
const QString kVisibility = QStringLiteral("Visibility");
const QString kBatchWindow = QStringLiteral("BatchWindow");
const QString kDragAndDrop = QStringLiteral("DragAndDrop");
} // namespace

TagEditorSettings TagEditorSettings::load(const QString& file)
{
    XMLIniFile document;
    document.InitializeOrNew(file);
    TagEditorSettings settings;
    // A missing value comes back as the fallback text and goes through the same conversion as a
    // stored one, so these texts must agree with the defaults in the struct.
    const auto read = [&](const QString& section, const char* key, const char* fallback) {
        return document.getSectionValue(section, QString::fromLatin1(key), QString::fromLatin1(fallback)).trimmed();
    };
    // A number that does not read keeps its default.
    SettingsRead reading(document, QStringLiteral("TagEditorSettings::load"));
    const auto failed = [&](const QString& section, const char* key) {
        reading.notLoaded(section, QString::fromLatin1(key));
    };
    settings.editPanelVisible = read(kVisibility, "EditPanelVisible", "1").toInt() == 1;
    // A number outside 16 bits is no index either.
    const QString index = read(kVisibility, "TagFormatIndex", "-1");
    // Text that is no number is caught by the test; a number such as 40000, beyond 16 bits, raises
    // in toInt16 and is caught below. Both leave -1 and are reported.
    try {
        if (NumberText::isNumeric(index))
            settings.tagFormatIndex = NumberText::toInt16(index);
        else
            failed(kVisibility, "TagFormatIndex");
    } catch (const AppError&) {
        settings.tagFormatIndex = -1;
        failed(kVisibility, "TagFormatIndex");
    }
    bool ok = false;
    const int width = read(kBatchWindow, "Width", "6555").toInt(&ok);
    if (ok)
        settings.batchWidth = width;
    else
        failed(kBatchWindow, "Width");
    const int height = read(kBatchWindow, "Height", "4335").toInt(&ok);
    if (ok)
        settings.batchHeight = height;
    else
        failed(kBatchWindow, "Height");
    settings.addFiles =
        read(kDragAndDrop, "AddFiles", "False").compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // Comes last because it may move the file away, and because the message names the first
    // failure of the whole pass.
    reading.finish();
    return settings;
}

void TagEditorSettings::save(const QString& file) const
{
    XMLIniFile document;
    document.InitializeOrNew(file);
    const auto write = [&](const QString& section, const char* key, const QVariant& value) {
        document.writeOrRaise(section, QString::fromLatin1(key), value);
    };
    // The two flags are stored in different forms, 1 or 0 here and "True" or "False" for AddFiles,
    // and load() expects just these. A write that raises ends the save, leaving the later values
    // unwritten.
    write(kVisibility, "EditPanelVisible", editPanelVisible ? 1 : 0);
    write(kVisibility, "TagFormatIndex", static_cast<int>(tagFormatIndex));
    write(kBatchWindow, "Width", batchWidth);
    write(kBatchWindow, "Height", batchHeight);
    write(kDragAndDrop, "AddFiles", addFiles ? QStringLiteral("True") : QStringLiteral("False"));
}
