#include "core/PropertyBag.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <utility>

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
    m_values.WriteProperty(name, value, defaultValue);
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    return m_values.ReadProperty(name, defaultValue);
}

QByteArray PropertyBag::Contents() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps saved states readable by later Qt releases.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << FormatVersion << quint32(m_values.entries().size());
    for (const auto& [key, value] : m_values.entries())
        out << key << value;
    return bytes;
}

void PropertyBag::setContents(const QByteArray& contents)
{
    GlidepaneLib::PropertyBag values;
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
            values.WriteProperty(key, value);
        }
        if (!in.atEnd())
            raiseInvalid();
    }
    m_values = std::move(values);
}
