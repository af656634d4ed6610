/*
 * Keeps typed values in m_values and turns them into a versioned byte stream and back.
 * WriteProperty() admits just the kinds that have a record type, which lets Contents() write every
 * entry without a failure path. Contents() and setContents() must agree on stream version, header
 * and record order, so a change to one needs the same change in the other. Values left out as
 * defaults are not in the bytes either: after a reload, ReadProperty() returns them only if it is
 * given the same default.
 */
#include "core/PropertyBag.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <utility>

namespace {
constexpr quint32 Magic = 0x54575042; // "TWPB"
// setContents() accepts this number alone, so raising it makes states saved before unreadable.
constexpr quint16 FormatVersion = 1;

// Each record is its name, one of these type tags and the value.
enum RecordType : quint8 { RecordInt32 = 1, RecordString = 2, RecordBytes = 3, RecordBool = 4 };

// [[noreturn]] lets the default case in setContents() end without a break.
[[noreturn]] void raiseInvalid()
{
    raiseError(ErrorNumbers::InvalidPropertyValue, QCoreApplication::applicationName(),
               QStringLiteral("Invalid property value"));
}
} // namespace

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    // The kind is checked before the default is compared, so an unsupported kind raises even when
    // it equals its default.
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
    out.setVersion(QDataStream::Qt_6_4);
    // The header takes 4 + 2 + 4 = 10 bytes, so even an empty bag gives non-empty contents. The
    // casts here and below fix the width of each number in the stream.
    out << Magic << FormatVersion << quint32(m_values.entries().size());
    for (const auto& [key, value] : m_values.entries()) {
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

// Reads into a local bag that replaces m_values only at the end, so contents that raise midway
// leave the present values as they were.
void PropertyBag::setContents(const QByteArray& contents)
{
    PropertyValues values;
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
                // The size of an unknown record's value is not known, so it cannot be skipped to
                // reach the next one.
                raiseInvalid();
            }
            // The stream keeps its first error, so one test after the value also covers the name
            // and the type tag. It comes before the store, so no half-read value enters the bag.
            if (in.status() != QDataStream::Ok)
                raiseInvalid();
            values.WriteProperty(key, value);
        }
        // Bytes left after the counted records mean that the count and the data disagree.
        if (!in.atEnd())
            raiseInvalid();
    }
    m_values = std::move(values);
}
