/*
 * Holds a key as a tree node with its values and child keys, both in insertion order, and converts
 * whole trees to and from JSON. Path operations split the path at backslashes and descend one
 * child at a time; lookups ignore case, while the stored spelling is kept. The pointers handed out
 * lead into the node's own lists, so adding or removing entries there can invalidate them.
 */
#include "platform/RegistryKey.h"

#include <QJsonArray>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList RegistryKey::splitPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

RegistryKey* RegistryKey::child(const QString& childName)
{
    for (auto& c : m_children)
        if (sameName(c.name, childName))
            return &c;
    return nullptr;
}

const RegistryKey* RegistryKey::child(const QString& childName) const
{
    // Sheds const only to share the search, which changes nothing; the result is const again.
    return const_cast<RegistryKey*>(this)->child(childName);
}

RegistryKey* RegistryKey::find(const QString& path)
{
    RegistryKey* key = this;
    for (const auto& part : splitPath(path)) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegistryKey* RegistryKey::find(const QString& path) const
{
    return const_cast<RegistryKey*>(this)->find(path);
}

RegistryKey& RegistryKey::create(const QString& path)
{
    RegistryKey* key = this;
    for (const auto& part : splitPath(path)) {
        RegistryKey* next = key->child(part);
        if (!next) {
            key->m_children.append(RegistryKey());
            // Taken after the append, which may move the list's elements. The key being extended
            // lies in its parent's list and stays put.
            next = &key->m_children.last();
            next->name = part;
        }
        key = next;
    }
    return *key;
}

bool RegistryKey::removeChild(const QString& childName)
{
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (sameName(m_children[i].name, childName)) {
            // Only a key without subkeys can be removed; the caller gets the same false as for a
            // missing name.
            if (!m_children[i].m_children.isEmpty())
                return false;
            m_children.removeAt(i);
            return true;
        }
    }
    return false;
}

const RegistryValue* RegistryKey::value(const QString& valueName) const
{
    for (const auto& v : m_values)
        if (sameName(v.first, valueName))
            return &v.second;
    return nullptr;
}

void RegistryKey::setValue(const QString& valueName, const RegistryValue& value)
{
    for (auto& v : m_values) {
        if (sameName(v.first, valueName)) {
            // The name keeps its first spelling: setting VOLUME over an existing Volume replaces
            // only the type and data.
            v.second = value;
            return;
        }
    }
    m_values.append({valueName, value});
}

bool RegistryKey::removeValue(const QString& valueName)
{
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (sameName(m_values[i].first, valueName)) {
            m_values.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList RegistryKey::valueNames() const
{
    QStringList names;
    for (const auto& v : m_values)
        names.append(v.first);
    return names;
}

QStringList RegistryKey::subKeyNames() const
{
    QStringList names;
    for (const auto& c : m_children)
        names.append(c.name);
    return names;
}

// Arrays rather than objects: JSON objects would lose the insertion order.
QJsonObject RegistryKey::toJson() const
{
    QJsonArray values;
    for (const auto& v : m_values) {
        // The type goes through qint64 because a uint32_t can reach 4294967295, more than an int
        // holds. Data is base64 text: the bytes 01 00 become AQA=.
        values.append(QJsonObject{{QStringLiteral("name"), v.first},
                                  {QStringLiteral("type"), static_cast<qint64>(v.second.type)},
                                  {QStringLiteral("data"), QString::fromLatin1(v.second.data.toBase64())}});
    }
    QJsonArray keys;
    for (const auto& c : m_children)
        keys.append(c.toJson());
    return QJsonObject{
        {QStringLiteral("name"), name}, {QStringLiteral("values"), values}, {QStringLiteral("keys"), keys}};
}

bool RegistryKey::fromJson(const QJsonObject& json, RegistryKey& key)
{
    // Whatever the key held is dropped first. After a failure it may be partly filled, so the
    // caller must not use it.
    key = RegistryKey();
    key.name = json.value(QStringLiteral("name")).toString();
    // A missing list reads as empty, but one bad entry fails the whole document, at any depth.
    for (const auto& item : json.value(QStringLiteral("values")).toArray()) {
        const QJsonObject v = item.toObject();
        const QJsonValue type = v.value(QStringLiteral("type"));
        const QJsonValue data = v.value(QStringLiteral("data"));
        if (!type.isDouble() || !data.isString())
            return false;
        // Strict decoding: by default Qt would skip invalid characters and yield altered data
        // instead of an error.
        const auto decoded =
            QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        key.m_values.append({v.value(QStringLiteral("name")).toString(),
                             RegistryValue{static_cast<uint32_t>(type.toInteger()), *decoded}});
    }
    for (const auto& item : json.value(QStringLiteral("keys")).toArray()) {
        RegistryKey child;
        if (!item.isObject() || !fromJson(item.toObject(), child))
            return false;
        key.m_children.append(child);
    }
    return true;
}
