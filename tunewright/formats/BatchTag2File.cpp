/*
 * Builds a file name from a tag and a format, and renames a file to it within its own folder,
 * keeping its extension. Initialize has to supply both parts first. The check and the rename go
 * through the same checkedTarget, which takes its name from FileName, so both judge by the same
 * rules. The inner steps throw; FileName, CanRename and RenameFile catch, store the error in
 * m_lastError and answer with an empty text or false. The mode travels down by reference, so a
 * step can change it from 2 to 1 just before it throws and the catch still sees it.
 */
#include "formats/BatchTag2File.h"

#include "core/AppError.h"
#include "core/ReadOnlyAttribute.h"
#include "core/modQuillmark2k.h"
#include "formats/TagFormat.h"
#include "media/modFileFunction.h"

#include <QFileInfo>
#include <fennick/Tag.h>

namespace {

const QString kRenameSource = QStringLiteral("BatchTag2File::RenameFile()");

// One missing field ends the whole name: the throw leaves buildName, so no name with a gap is
// made.
QString field(const std::string& text, const QString& name, int32_t& mode)
{
    if (text.empty()) {
        mode = 1;
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("Tag check"),
                   QStringLiteral("The tag '") + name + QStringLiteral("' is missing"));
    }
    return QString::fromStdString(text);
}

} // namespace

// Shared ownership keeps the tag and format alive for as long as the renamer needs them. A null is
// accepted here and only fails when a name is built.
void BatchTag2File::Initialize(std::shared_ptr<const fennick::Tag> tag, std::shared_ptr<const TagFormat> format)
{
    m_tag = std::move(tag);
    m_format = std::move(format);
}

// Joins the items in their order: Artist, the delimiter " - " and Title give "Ann - Rain" for a
// tag with Ann and Rain. A format without items gives an empty text and no throw.
QString BatchTag2File::buildName(int32_t& mode) const
{
    if (!m_tag || !m_format)
        raiseObjectNotSet(QStringLiteral("BatchTag2File::FileName()"));
    QString name;
    name.reserve(64); // room for a usual name: appends that grow it one by one cost a copy each
    for (int index = 1; index <= m_format->Count(); ++index) {
        const TagFormatItem& item = *m_format->ItemByIndex(index);
        if (item.FormatType() == TagFormatItem::Delimiter) {
            name += item.Value().toString();
            continue;
        }
        if (item.FormatType() != TagFormatItem::Attribute)
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Tag check"),
                       QStringLiteral("Unknown  format type '%1'.").arg(item.FormatType()));
        switch (item.Value().toInt()) {
        case TagFormatItem::Album:
            name += field(m_tag->Album(), QStringLiteral("Album"), mode);
            break;
        case TagFormatItem::Artist:
            name += field(m_tag->Artist(), QStringLiteral("Artist"), mode);
            break;
        case TagFormatItem::Title:
            name += field(m_tag->Title(), QStringLiteral("Title"), mode);
            break;
        case TagFormatItem::Year:
            name += field(m_tag->Year(), QStringLiteral("Year"), mode);
            break;
        case TagFormatItem::Track:
            // Only a v1.1 tag has a track.
            if (m_tag->TagType() != fennick::ID3V11)
                field({}, QStringLiteral("Track"), mode);
            // Reached only with a v1.1 tag: for others, the call to field with an empty text
            // throws the usual message about a missing tag.
            name += modQuillmark2k::PadZeros(QString::number(m_tag->Track()), 2);
            break;
        // An unknown value leaves the mode at 2, unlike a missing tag, which sets 1.
        default:
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Tag check"),
                       QStringLiteral("Unknown  format value '%1'.").arg(item.Value().toString()));
        }
    }
    return name;
}

QString BatchTag2File::FileName()
{
    // Also on success: a caller that finds the name empty (a format without items) reads an error.
    int32_t mode = 2;
    m_lastError.Mode = mode;
    try {
        return buildName(mode);
    } catch (...) {
        m_lastError.CopyError(std::current_exception());
        m_lastError.Mode = mode;
        return {};
    }
}

QString BatchTag2File::checkedTarget(const QString& fileName, int32_t& mode, bool checked)
{
    const QFileInfo file(fileName);
    // With checked set, the tests for existence and for read-only are skipped and the caller
    // answers for both. The name itself is tested either way.
    if (!checked && !file.isFile()) {
        mode = 1;
        raiseError(ErrorNumbers::CustomBase, kRenameSource,
                   QStringLiteral("File '") + fileName + QStringLiteral("' does not exist."));
    }
    const QString name = FileName();
    // FileName has stored its own error by now. Its mode is carried over because the caller's
    // catch writes m_lastError anew from the error raised here.
    if (name.isEmpty()) {
        mode = m_lastError.Mode;
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("Target File Name is empty"),
                   QStringLiteral("Unable to rename the file"));
    }
    // Tag text never moves the file out of its folder, nor hides it.
    const QString newName = name + QLatin1Char('.') + file.suffix();
    // "/m/old.mp3" and the name "Ann - Rain" give "/m/Ann - Rain.mp3".
    const QString target = modFileFunction::GetPathPart(fileName) + newName;
    if (!modFileFunction::IsValidNameFromTag(newName))
        raiseError(ErrorNumbers::CustomBase, kRenameSource,
                   QStringLiteral("The file name '") + name + QStringLiteral("' is not valid."));
    // A file the program may not change keeps its name too.
    if (!checked && target != fileName && ReadOnlyAttribute::isSet(fileName)) {
        // A read-only file that already has the name its tag asks for does not get here, since
        // nothing would change.
        mode = 1;
        raiseError(ErrorNumbers::CustomBase, kRenameSource,
                   QStringLiteral("The file '") + fileName + QStringLiteral("' is read-only."));
    }
    return target;
}

// Makes the checks and drops the target, so no file is changed and the user can be asked
// afterwards.
bool BatchTag2File::CanRename(const QString& fileName)
{
    int32_t mode = 2;
    m_lastError.Mode = mode;
    try {
        checkedTarget(fileName, mode);
        return true;
    } catch (...) {
        m_lastError.CopyError(std::current_exception());
        m_lastError.Mode = mode;
        return false;
    }
}

bool BatchTag2File::RenameFile(const QString& path, QString& newPath, bool checked)
{
    const QString fileName = path; // newPath may be the same text as path
    // Emptied before any check, so after a failure the caller finds no path here.
    newPath.clear();
    int32_t mode = 2;
    m_lastError.Mode = mode;
    try {
        const QString target = checkedTarget(fileName, mode, checked);
        QString refusal;
        // True means the rename was refused, with the reason in refusal; the inline rename reads
        // the result the same way.
        if (modFileFunction::renameFromTo(fileName, target, refusal)) {
            mode = 1;
            raiseError(0, kRenameSource, refusal);
        }
        newPath = target;
        return true;
    } catch (...) {
        m_lastError.CopyError(std::current_exception());
        m_lastError.Mode = mode;
        return false;
    }
}
