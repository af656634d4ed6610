#pragma once

#include "core/IIterator.h"
#include "core/IPersist.h"
#include "formats/TagFormatItem.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// An ordered list of tag-format items with a cursor: how a file name is made of tag fields and
// delimiters, and the names the fields show with.
class TagFormat : public IIterator<TagFormatItem>, public IPersist {
public:
    // Appends a copy of the item (type, value, occurrence); no item, nothing.
    void Add(const TagFormatItem* item);
    // The display string: each field's display name ("<Unknown>" for another code) and each
    // delimiter's text, in order; "" for an empty format.
    QString Serialize() const;
    // The text of one field cut from a file name, not trimmed; "" when the file name lacks it.
    // `isMissing` tells whether the format has no such field at all. The cursor stays.
    QString TagAttributeString(int32_t attribute, const QString& fileName, bool& isMissing) const;
    // Names whose text without outer blanks is not empty become, trimmed, the fields' display names.
    void setVisualization(const QString& title, const QString& artist, const QString& album, const QString& track,
                          const QString& year);
    void getVisualization(QString& title, QString& artist, QString& album, QString& track, QString& year) const;

    void FirstElem() override;
    void NextElem() override;
    void PrevElem() override;
    bool HasNext() const override;
    bool HasPrev() const override;
    std::shared_ptr<TagFormatItem> Item() const override;
    void setItem(std::shared_ptr<TagFormatItem> item) override;
    int32_t Count() const override { return static_cast<int32_t>(m_items.size()); }
    int32_t AbsolutePosition() const override { return static_cast<int32_t>(m_cursor) + 1; }
    std::shared_ptr<TagFormatItem> ItemByIndex(int32_t Index) const override;

    // Each item's state under "ptf_1", "ptf_2", ... and then "cnt"; leaves the cursor on the last item.
    QByteArray Save() override;
    // Appends the saved items behind the ones there; an item without state raises the custom error
    // base, "IPersist_Load", after appending the ones before it.
    void Load(const QByteArray& State) override;

private:
    // The display name of a field code.
    QString nameOf(int32_t attribute) const;

    std::vector<std::shared_ptr<TagFormatItem>> m_items;
    size_t m_cursor = 0;
    // Title, Artist, Album, Track, Year.
    std::array<QString, 5> m_names = {QStringLiteral("Ti"), QStringLiteral("Ar"), QStringLiteral("Al"),
                                      QStringLiteral("Tr"), QStringLiteral("Yr")};
};
