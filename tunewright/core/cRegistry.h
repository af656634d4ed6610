#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// A registry object: root, key path, value name, value type and default, over the program-wide
// registry store. Reads never raise; writes and key operations raise AppError on failure.
class cRegistry {
public:
    static constexpr int32_t HKEY_CLASSES_ROOT = static_cast<int32_t>(0x80000000u);
    static constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);
    static constexpr int32_t HKEY_LOCAL_MACHINE = static_cast<int32_t>(0x80000002u);

    // The key named by ClassKey and SectionKey exists.
    bool KeyExists() const;
    bool CreateKey();
    bool deleteKey();
    bool DeleteValue();
    // The value by its stored type (text, number or byte array); Default when it cannot be read.
    QVariant Value();
    // Writes by ValueType: 1 or 2 text, 3 byte array, 4 or 5 whole number.
    void setValue(const QVariant& value);
    // Text written as REG_SZ whatever it holds, and read back without expanding anything: for texts
    // such as folder names that may contain "%".
    void setPlainText(const QString& text);
    QString PlainText() const;
    bool EnumerateValues(QStringList& names, int32_t& count) const;
    bool EnumerateSections(QStringList& names, int32_t& count) const;
    void CreateEXEAssociation(const QString& programPath, const QString& className, const QString& classDescription,
                              const QString& extension, int32_t iconIndex);

    int32_t ValueType() const { return m_valueType; }
    void setValueType(int32_t type) { m_valueType = type; }
    int32_t ClassKey() const { return m_classKey; }
    void setClassKey(int32_t key) { m_classKey = key; }
    QString SectionKey() const { return m_sectionKey; }
    void setSectionKey(const QString& key) { m_sectionKey = key; }
    QString ValueKey() const { return m_valueKey; }
    void setValueKey(const QString& key) { m_valueKey = key; }
    QVariant Default() const { return m_default; }
    void setDefault(const QVariant& value) { m_default = value; }

    // "%NAME%" replaced by the environment variable when it is set, left as it stands when not.
    static QString expandEnvironmentStrings(const QString& text);

private:
    uint32_t root() const { return static_cast<uint32_t>(m_classKey); }
    [[noreturn]] void raise(int32_t number, const QString& description) const;
    QString setValueFailure(const QVariant& value) const;
    void writeValue(uint32_t type, const QByteArray& data, const QVariant& shown);

    int32_t m_classKey = 0;
    QString m_sectionKey;
    QString m_valueKey;
    int32_t m_valueType = 0;
    QVariant m_default;
};
