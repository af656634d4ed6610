/*
 * Holds one item's type, value and occurrence number, and turns them into a property bag state and
 * back, which TagFormat nests in its own state.
 */
#include "formats/TagFormatItem.h"

#include "core/PropertyBag.h"

namespace {
// Save and Load share these keys; with a changed key, states saved before would read as the
// defaults.
const QString kFormat = QStringLiteral("fmt");
const QString kValue = QStringLiteral("val");
const QString kOccurrence = QStringLiteral("del");
} // namespace

void TagFormatItem::setValue(const QVariant& value)
{
    m_value = value;
    m_numOccurrencies = 1;
}

QByteArray TagFormatItem::Save()
{
    PropertyBag bag;
    bag.WriteProperty(kFormat, m_formatType);
    bag.WriteProperty(kValue, m_value);
    bag.WriteProperty(kOccurrence, m_numOccurrencies);
    return bag.Contents();
}

void TagFormatItem::Load(const QByteArray& State)
{
    PropertyBag bag;
    bag.setContents(State);
    setFormatType(bag.ReadProperty(kFormat, 0).toInt());
    // Must come before the occurrence is set, because setValue puts it back to 1.
    setValue(bag.ReadProperty(kValue));
    setNumOccurrencies(bag.ReadProperty(kOccurrence, 0).toInt());
}

bool TagFormatItem::operator==(const TagFormatItem& other) const
{
    // Kinds count: a delimiter "1" is not the field number 1.
    return m_formatType == other.m_formatType && m_value.typeId() == other.m_value.typeId() &&
           m_value == other.m_value && m_numOccurrencies == other.m_numOccurrencies;
}
