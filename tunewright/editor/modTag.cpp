/*
 * Brings tags into the editor's panel, from a file, from a tag already read or from a file name
 * cut up by a format. LoadTag and ShowTag both end in showLoaded, which clears the panel before
 * filling it, so nothing of the previous file stays. ParseIntoPanel changes the tag the panel
 * holds and shows it afterwards.
 */
#include "editor/modTag.h"

#include "core/NumberText.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormatItem.h"

#include <QCheckBox>
#include <QFile>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>

namespace modTag {

namespace {

QString showLoaded(const std::shared_ptr<fennick::Tag>& tag, fennick::EID3TagConstants found, ucID3v1xTag& panel)
{
    panel.Clear();
    panel.setTagType(found);
    // The cleared panel keeps its new empty tag, marked as unknown, which is what callers later
    // read from TagType().
    if (found == fennick::ID3Unknown)
        return QStringLiteral("There's no Tag available.");
    panel.setID3v1xTag(tag);
    panel.Show();
    return found == fennick::ID3V1 ? QStringLiteral("ID3 Tag V1.0 found.") : QStringLiteral("ID3 Tag V1.1 found.");
}

} // namespace

QString LoadTag(const QString& fileName, ucID3v1xTag& panel)
{
    fennick::FileHandler handler;
    handler.setFileName(EncodedPath(fileName));
    const fennick::EID3TagConstants found = handler.ReadTag();
    return showLoaded(handler.ID3v1xTag(), found, panel);
}

QString ShowTag(const std::shared_ptr<fennick::Tag>& tag, ucID3v1xTag& panel)
{
    return showLoaded(tag, tag->TagType(), panel);
}

std::string EncodedPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

void ParseIntoPanel(const TagFormat& format, const QString& name, const std::array<QCheckBox*, 7>& overwrite,
                    bool emptyOnly, ucID3v1xTag& panel)
{
    bool missing = false;
    const auto cut = [&](int32_t attribute) { return format.TagAttributeString(attribute, name, missing); };
    if (overwrite[1]->isChecked() && (!emptyOnly || panel.Artist().isEmpty()))
        panel.setArtist(cut(TagFormatItem::Artist));
    if (overwrite[2]->isChecked() && (!emptyOnly || panel.Album().isEmpty()))
        panel.setAlbum(cut(TagFormatItem::Album));
    if (overwrite[0]->isChecked() && (!emptyOnly || panel.Title().isEmpty()))
        panel.setTitle(cut(TagFormatItem::Title));
    if (overwrite[5]->isChecked() && (!emptyOnly || panel.Track() == 0)) {
        const QString track = cut(TagFormatItem::Track);
        // Text that isn't numeric leaves the old track in place.
        if (NumberText::isNumeric(track)) {
            panel.setTrack(NumberText::toInt16(track));
            // Show fills the Track box for a v1.1 tag alone, so without this the number would be
            // held but not shown.
            panel.setTagType(fennick::ID3V11);
        }
    }
    panel.Show();
}

} // namespace modTag
