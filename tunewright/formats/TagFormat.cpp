/*
 * Keeps a row of tag fields and delimiters and uses it both ways: it joins the items into a
 * display string, and it cuts one field out of a file name by the delimiters beside it. A cursor
 * walks the items; they are added or replaced but not removed, so it stays valid once there is
 * one. Saving walks it too, and loading rebuilds the items from numbered keys through Add.
 */
#include "formats/TagFormat.h"

#include "core/AppError.h"
#include "core/PropertyBag.h"

namespace {

QString itemKey(int32_t position)
{
    return QStringLiteral("ptf_$index$").replace(QStringLiteral("$index$"), QString::number(position));
}

// The 1-based position of the needle in the text from a 1-based start, 0 when it is not there.
// An empty needle is found at the start itself.
qsizetype find(const QString& text, const QString& needle, qsizetype from)
{
    // indexOf counts from 0 and gives -1 for no match, so adding 1 yields the 1-based position or
    // 0.
    return text.indexOf(needle, from - 1, Qt::CaseSensitive) + 1;
}

} // namespace

void TagFormat::Add(const TagFormatItem* item)
{
    if (!item)
        return;
    m_items.push_back(std::make_shared<TagFormatItem>(*item));
}

QString TagFormat::nameOf(int32_t attribute) const
{
    // The names are stored as Title, Artist, Album, Track, Year, not in the order of the codes:
    // Title has code 5 but index 0.
    switch (attribute) {
    case TagFormatItem::Title:
        return m_names[0];
    case TagFormatItem::Artist:
        return m_names[1];
    case TagFormatItem::Album:
        return m_names[2];
    case TagFormatItem::Track:
        return m_names[3];
    case TagFormatItem::Year:
        return m_names[4];
    default:
        return QStringLiteral("<Unknown>");
    }
}

QString TagFormat::Serialize() const
{
    QString text;
    for (const auto& item : m_items) {
        if (item->FormatType() == TagFormatItem::Attribute)
            text += nameOf(item->Value().toInt());
        else if (item->FormatType() == TagFormatItem::Delimiter)
            text += item->Value().toString();
    }
    return text;
}

// Takes the first item with this field code and cuts between its neighbours. With Artist, " - ",
// Title and the name "Foo - Bar", the delimiter is found at 4: Artist is characters 1 to 3, Title
// starts at 4 + 3 = 7 and runs to the end, 9.
QString TagFormat::TagAttributeString(int32_t attribute, const QString& fileName, bool& isMissing) const
{
    size_t index = 0;
    while (index < m_items.size() &&
           !(m_items[index]->FormatType() == TagFormatItem::Attribute && m_items[index]->Value().toInt() == attribute))
        ++index;
    isMissing = index == m_items.size();
    if (isMissing)
        return {};

    qsizetype start = 1;
    if (index > 0) {
        const TagFormatItem& before = *m_items[index - 1];
        const QString delimiter = before.Value().toString();
        qsizetype match = 0;
        qsizetype from = 1;
        for (int32_t n = 0; n < before.NumOccurrencies(); ++n) {
            match = find(fileName, delimiter, from);
            if (match == 0)
                return {};
            // Goes on behind the whole match, so occurrences do not overlap: in "a-b-c" the second
            // "-" is found at 4 and the field starts at 5.
            from = match + delimiter.size();
        }
        start = match + delimiter.size();
    }

    qsizetype end = fileName.size();
    if (index + 1 < m_items.size()) {
        const qsizetype match = find(fileName, m_items[index + 1]->Value().toString(), start);
        // A match right at the start leaves no characters for the field.
        if (match == 0 || match == start)
            return {};
        end = match - 1;
    }
    // A last field with nothing behind its delimiter ends here: "Foo - " gives start 7 and end 6.
    if (end < start)
        return {};
    return fileName.mid(start - 1, end - start + 1);
}

void TagFormat::setVisualization(const QString& title, const QString& artist, const QString& album,
                                 const QString& track, const QString& year)
{
    const std::array<const QString*, 5> names = {&title, &artist, &album, &track, &year};
    for (size_t i = 0; i < names.size(); ++i) {
        const QString trimmed = names[i]->trimmed();
        // A blank name keeps the current one, so the defaults survive the empty names that a new
        // TagFormats hands over.
        if (!trimmed.isEmpty())
            m_names[i] = trimmed;
    }
}

void TagFormat::getVisualization(QString& title, QString& artist, QString& album, QString& track, QString& year) const
{
    title = m_names[0];
    artist = m_names[1];
    album = m_names[2];
    track = m_names[3];
    year = m_names[4];
}

void TagFormat::FirstElem()
{
    m_cursor = 0;
}

void TagFormat::NextElem()
{
    if (HasNext())
        ++m_cursor;
}

void TagFormat::PrevElem()
{
    if (HasPrev())
        --m_cursor;
}

bool TagFormat::HasNext() const
{
    return m_cursor + 1 < m_items.size();
}

bool TagFormat::HasPrev() const
{
    return m_cursor > 0 && !m_items.empty();
}

// Hands out the stored item itself, so changing it changes the format; null for an empty format.
std::shared_ptr<TagFormatItem> TagFormat::Item() const
{
    return m_items.empty() ? nullptr : m_items[m_cursor];
}

void TagFormat::setItem(std::shared_ptr<TagFormatItem> item)
{
    if (!m_items.empty() && item)
        m_items[m_cursor] = std::move(item);
}

std::shared_ptr<TagFormatItem> TagFormat::ItemByIndex(int32_t Index) const
{
    return Index >= 1 && Index <= Count() ? m_items[static_cast<size_t>(Index - 1)] : nullptr;
}

QByteArray TagFormat::Save()
{
    PropertyBag bag;
    FirstElem();
    for (int32_t position = 1; position <= Count(); ++position) {
        if (position > 1)
            NextElem();
        bag.WriteProperty(itemKey(position), Item()->Save());
    }
    bag.WriteProperty(QStringLiteral("cnt"), Count());
    return bag.Contents();
}

void TagFormat::Load(const QByteArray& State)
{
    PropertyBag bag;
    bag.setContents(State);
    // A state without a count reads as 0 items and loads without an error.
    const int32_t count = bag.ReadProperty(QStringLiteral("cnt"), 0).toInt();
    for (int32_t n = 1; n <= count; ++n) {
        const QByteArray state = bag.ReadProperty(itemKey(n), QByteArray()).toByteArray();
        if (state.isEmpty())
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("IPersist_Load"),
                       QStringLiteral("Couldn't read properties for TagFromat."));
        TagFormatItem item;
        item.Load(state);
        Add(&item);
    }
}
