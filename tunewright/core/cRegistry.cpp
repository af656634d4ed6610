/*
 * Gives access to the shared registry store through an object that remembers root, key path and
 * value name, so a caller sets these before it reads or writes. Value converts by the stored type
 * and keeps that type in m_valueType, which setValue later writes by. Successful writes all pass
 * through writeValue, which creates the key first. Texts are stored as UTF-8 with a terminating
 * zero. setPlainText and PlainText form a pair that leaves "%" alone, where setValue and Value may
 * mark and expand references.
 */
#include "core/cRegistry.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "platform/Registry.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr int32_t RegistryError = 26001;
constexpr int32_t RegistryWriteError = ErrorNumbers::CustomBase + 1048 + 26001;
constexpr int32_t RegistryEnumError = ErrorNumbers::CustomBase + 1048 + 26002;

// A "%" followed by another one at least two characters later: "50%" and "a%%b" stay plain text.
bool holdsReference(const QString& text)
{
    // In "50%" the search for a second "%" starts past the end, and in "a%%b" it starts at the
    // "b", so neither counts as a reference.
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

QByteArray textData(const QString& text)
{
    return text.toUtf8() + '\0';
}

// The stored text less its terminating zero.
QString dataText(const QByteArray& data)
{
    QString text = QString::fromUtf8(data);
    // Exactly one character is removed, so the data must end in its zero or the last letter is
    // lost.
    text.chop(1);
    return text;
}

bool isWholeNumber(const QVariant& value)
{
    // The type decides, not the value: a double 3.0, a bool or a 64-bit number is no whole number
    // here.
    const auto id = value.metaType().id();
    return id == QMetaType::Int || id == QMetaType::Short;
}

} // namespace

QString cRegistry::expandEnvironmentStrings(const QString& text)
{
    QString out;
    qsizetype pos = 0;
    // Each pass moves pos forward, and inserted values are not scanned again. In "50% of %HOME%"
    // the name " of " is unset, so "50% of " is copied and the scan resumes at the second "%",
    // which then opens HOME.
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            pos = close + 1;
        } else {
            // Unknown names stay; the closing "%" may open the next reference.
            out += text.mid(open, close - open);
            pos = close;
        }
    }
    return out;
}

void cRegistry::raise(int32_t number, const QString& description) const
{
    raiseError(number, AppPaths::programBaseName() + QStringLiteral(".cRegistry"), description);
}

QString cRegistry::setValueFailure(const QVariant& value) const
{
    // All four texts are filled in by one call, so a "%1" inside a key or value stays as it is.
    return QStringLiteral("Failed to set registry value Key: '%1',Section: '%2',Key: '%3' to value: '%4'")
        .arg(QString::number(m_classKey), m_sectionKey, m_valueKey, value.toString());
}

bool cRegistry::KeyExists() const
{
    return Registry::instance().keyExists(root(), m_sectionKey);
}

bool cRegistry::CreateKey()
{
    if (!Registry::instance().createKey(root(), m_sectionKey))
        raise(RegistryError, QStringLiteral("Failed to create registry Key: '") + m_sectionKey);
    return true;
}

bool cRegistry::deleteKey()
{
    if (!Registry::instance().deleteKey(root(), m_sectionKey))
        raise(RegistryError, QStringLiteral("Failed to delete registry Key: '%1',Section: '%2")
                                 .arg(QString::number(m_classKey), m_sectionKey));
    return true;
}

bool cRegistry::DeleteValue()
{
    Registry& store = Registry::instance();
    if (!store.keyExists(root(), m_sectionKey))
        raise(RegistryError, QStringLiteral("Failed to open key '%1',Section: '%2' for delete access")
                                 .arg(QString::number(m_classKey), m_sectionKey));
    if (!store.deleteValue(root(), m_sectionKey, m_valueKey))
        raise(RegistryError, QStringLiteral("Failed to delete registry Key: '%1',Section: '%2',Key: '%3")
                                 .arg(QString::number(m_classKey), m_sectionKey, m_valueKey));
    return true;
}

QVariant cRegistry::Value()
{
    const auto stored = Registry::instance().queryValue(root(), m_sectionKey, m_valueKey);
    if (!stored)
        return m_default;
    // Reading changes the object: a later setValue uses the type found here unless setValueType is
    // called in between. A missing value leaves the type alone.
    m_valueType = static_cast<int32_t>(stored->type);
    const QByteArray& data = stored->data;
    switch (stored->type) {
    case Registry::Sz:
    case Registry::MultiSz:
        return dataText(data);
    case Registry::ExpandSz:
        return expandEnvironmentStrings(dataText(data));
    case Registry::Dword:
    case Registry::DwordBigEndian: {
        // Data shorter than four bytes is filled up with zeros, and bytes after the fourth are
        // ignored.
        char bytes[4] = {};
        std::copy_n(data.constData(), std::min<qsizetype>(4, data.size()), bytes);
        return stored->type == Registry::Dword ? qFromLittleEndian<qint32>(bytes) : qFromBigEndian<qint32>(bytes);
    }
    default:
        return data;
    }
}

void cRegistry::writeValue(uint32_t type, const QByteArray& data, const QVariant& shown)
{
    Registry& store = Registry::instance();
    // The error number tells the two steps apart: RegistryError when the key could not be created,
    // RegistryWriteError when the value was refused.
    if (!store.createKey(root(), m_sectionKey))
        raise(RegistryError, setValueFailure(shown));
    if (!store.setValue(root(), m_sectionKey, m_valueKey, type, data))
        raise(RegistryWriteError, setValueFailure(shown));
}

void cRegistry::setValue(const QVariant& value)
{
    switch (m_valueType) {
    case Registry::Sz:
    case Registry::ExpandSz: {
        const QString text = value.toString();
        // The text itself decides between types 1 and 2, whichever of them was set: "%HOME%/a" is
        // stored as type 2, "50%" as type 1.
        writeValue(holdsReference(text) ? Registry::ExpandSz : Registry::Sz, textData(text), value);
        return;
    }
    case Registry::Binary:
        if (value.metaType().id() != QMetaType::QByteArray)
            raiseError(RegistryError, QString(), QString());
        writeValue(Registry::Binary, value.toByteArray(), value);
        return;
    case Registry::Dword:
    case Registry::DwordBigEndian: {
        // Only whole numbers are written; anything else is passed over without a word.
        if (!isWholeNumber(value))
            return;
        char bytes[4];
        // Type 5 is also written as type 4 in little-endian order, so the stored type and byte
        // order agree when Value reads them.
        qToLittleEndian<qint32>(value.toInt(), bytes);
        writeValue(Registry::Dword, QByteArray(bytes, 4), value);
        return;
    }
    default:
        // Other types, including the initial 0, always end in an error, though the key may have
        // been created by then.
        if (!Registry::instance().createKey(root(), m_sectionKey))
            raise(RegistryError, setValueFailure(value));
        raise(RegistryWriteError, setValueFailure(value));
    }
}

void cRegistry::setPlainText(const QString& text)
{
    writeValue(Registry::Sz, textData(text), text);
}

QString cRegistry::PlainText() const
{
    // The stored type is neither checked nor copied to m_valueType, so this read leaves the object
    // as it was.
    const auto stored = Registry::instance().queryValue(root(), m_sectionKey, m_valueKey);
    if (!stored)
        return m_default.toString();
    return dataText(stored->data);
}

bool cRegistry::EnumerateValues(QStringList& names, int32_t& count) const
{
    names = Registry::instance().valueNames(root(), m_sectionKey);
    count = static_cast<int32_t>(names.size());
    return true;
}

bool cRegistry::EnumerateSections(QStringList& names, int32_t& count) const
{
    // The results are emptied before the key is checked, so a caller that catches the error finds
    // no old names.
    names.clear();
    count = 0;
    Registry& store = Registry::instance();
    if (!store.keyExists(root(), m_sectionKey))
        raise(RegistryEnumError, QStringLiteral("The key '%1' cannot be opened").arg(m_sectionKey));
    for (const QString& name : store.subKeyNames(root(), m_sectionKey))
        names.append(name.left(255));
    count = static_cast<int32_t>(names.size());
    return true;
}

void cRegistry::CreateEXEAssociation(const QString& programPath, const QString& className,
                                     const QString& classDescription, const QString& extension, int32_t iconIndex)
{
    // The program path is quoted too: unquoted, a path with blanks could start another program.
    const QString command = QStringLiteral("\"%1\" \"%2\"").arg(programPath, QStringLiteral("%1"));
    // The object keeps this root, the empty value name and the last section written after the
    // call.
    m_classKey = HKEY_CLASSES_ROOT;
    m_valueKey.clear();
    const auto write = [this](const QString& key, const QString& text) {
        m_sectionKey = key;
        // setValue writes by ValueType, so the caller must have set it to 1 or 2.
        setValue(text);
    };
    write(QStringLiteral(".") + extension, className);
    write(QStringLiteral(".") + extension + QStringLiteral("\\shell\\open\\command"), command);
    write(className, classDescription);
    write(className + QStringLiteral("\\shell\\open\\command"), command);
    if (iconIndex > -1)
        write(className + QStringLiteral("\\DefaultIcon"), programPath + QLatin1Char(',') + QString::number(iconIndex));
}
