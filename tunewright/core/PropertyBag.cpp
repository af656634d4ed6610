#include "core/PropertyBag.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <algorithm>

namespace {
constexpr quint32 Magic = 0x54575042; // "TWPB"
constexpr quint16 FormatVersion = 1;

// Each record is its name, one of these type tags and the value.
enum RecordType : quint8 { RecordInt32 = 1, RecordString = 2, RecordBytes = 3, RecordBool = 4 };

[[noreturn]] void raiseInvalid()
{
    raiseError(ErrorNumbers::InvalidPropertyValue, QCoreApplication::applicationName(),
               QStringLiteral("Invalid property value"));
}
} // namespace

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::UnknownType: // an empty value is never stored
        break;
    default:
        raiseError(ErrorNumbers::TypeMismatch, QCoreApplication::applicationName(), QStringLiteral("Type mismatch"));
    }
    auto it = std::find_if(m_values.begin(), m_values.end(), [&](const auto& entry) { return entry.first == name; });
    if (!value.isValid() || value == defaultValue) {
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
    out.setVersion(QDataStream::Qt_6_4);
    out << Magic << FormatVersion << quint32(m_values.size());
    for (const auto& [key, value] : m_values) {
        out << key;
        switch (value.typeId()) {
        case QMetaType::Int:
            out << quint8(RecordInt32) << qint32(value.toInt());
            break;
        case QMetaType::Bool:
            out << quint8(RecordBool) << value.toBool();
            break;
        case QMetaType::QString:
            out << quint8(RecordString) << value.toString();
            break;
        default: // only bytes are left; WriteProperty refused every other type
            out << quint8(RecordBytes) << value.toByteArray();
            break;
        }
    }
    return bytes;
}

void PropertyBag::setContents(const QByteArray& contents)
{
    std::vector<std::pair<QString, QVariant>> values;
    if (!contents.isEmpty()) {
        QDataStream in(contents);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        quint16 version = 0;
        quint32 count = 0;
        in >> magic >> version >> count;
        if (in.status() != QDataStream::Ok || magic != Magic || version != FormatVersion)
            raiseInvalid();
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            quint8 type = 0;
            in >> key >> type;
            QVariant value;
            switch (type) {
            case RecordInt32: {
                qint32 number = 0;
                in >> number;
                value = QVariant(int(number));
                break;
            }
            case RecordBool: {
                bool flag = false;
                in >> flag;
                value = QVariant(flag);
                break;
            }
            case RecordString: {
                QString text;
                in >> text;
                value = QVariant(text);
                break;
            }
            case RecordBytes: {
                QByteArray data;
                in >> data;
                value = QVariant(data);
                break;
            }
            default:
                raiseInvalid();
            }
            if (in.status() != QDataStream::Ok)
                raiseInvalid();
            values.emplace_back(std::move(key), std::move(value));
        }
        if (!in.atEnd())
            raiseInvalid();
    }
    m_values = std::move(values);
}
