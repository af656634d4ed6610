#include "core/PropertyBag.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <algorithm>

namespace {
constexpr quint32 Magic = 0x54574250; // "TWPB"
constexpr quint16 FormatVersion = 1;

[[noreturn]] void raiseInvalid()
{
    raiseError(ErrorNumbers::InvalidPropertyValue, QCoreApplication::applicationName(),
               QStringLiteral("Invalid property value"));
}
} // namespace

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    auto it = std::find_if(m_values.begin(), m_values.end(), [&](const auto& entry) { return entry.first == name; });
    if (value == defaultValue) {
        if (it != m_values.end())
            m_values.erase(it);
        return;
    }
    if (it != m_values.end())
        it->second = value;
    else
        m_values.emplace_back(name, value);
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    for (const auto& [key, value] : m_values)
        if (key == name)
            return value;
    return defaultValue;
}

QByteArray PropertyBag::Contents() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps saved states readable by later Qt releases.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << FormatVersion << quint32(m_values.size());
    for (const auto& [key, value] : m_values)
        out << key << value;
    return bytes;
}

void PropertyBag::setContents(const QByteArray& contents)
{
    std::vector<std::pair<QString, QVariant>> values;
    if (!contents.isEmpty()) {
        QDataStream in(contents);
        in.setVersion(QDataStream::Qt_6_0);
        quint32 magic = 0;
        quint16 version = 0;
        quint32 count = 0;
        in >> magic >> version >> count;
        if (in.status() != QDataStream::Ok || magic != Magic || version != FormatVersion)
            raiseInvalid();
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant value;
            in >> key >> value;
            if (in.status() != QDataStream::Ok)
                raiseInvalid();
            values.emplace_back(std::move(key), std::move(value));
        }
        if (!in.atEnd())
            raiseInvalid();
    }
    m_values = std::move(values);
}
