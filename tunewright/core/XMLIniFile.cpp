#include "core/XMLIniFile.h"

#include "core/AppError.h"
#include "core/ErrorBranches.h"
#include "core/ReadOnlyAttribute.h"
#include "core/SettingsKeptAside.h"
#include "core/SettingsWriteReport.h"
#include "core/XmlCheckedLoad.h"
#include "core/basUtilities.h"
#include "platform/SafeSave.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <optional>
#include <string>

using basUtilities::CheckInitialized;

namespace {

const char* const RootElementName = "Sections";
const char* const SectionElementName = "Section";
const char* const NameAttribute = "name";
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathFileAccessError = 75;

// pugixml holds UTF-8 and compares names byte for byte.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

bool isNameStart(char32_t c)
{
    return c == U':' || c == U'_' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// pugixml writes any element name without complaint, and a file saved with an invalid one no longer
// loads, so names are checked before the document changes.
void checkKeyName(const QString& name)
{
    if (!XMLIniFile::isElementName(name))
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("Name check"),
                   QStringLiteral("The key name '") + name + QStringLiteral("' is not a valid XML element name"));
}

void checkSectionName(const QString& name)
{
    if (name.contains(QLatin1Char('\'')))
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("Name check"),
                   QStringLiteral("The section name '") + name + QStringLiteral("' must not contain the apostrophe"));
}

// A text is numeric when, trimmed, it is a whole decimal number in the C locale.
bool isNumericText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    return number.match(text.trimmed()).hasMatch();
}

struct TextForm {
    QString text;
    bool numeric;
};

// How a value is stored: numbers, booleans, the empty value and numeric texts as element text,
// other texts and dates in a CDATA section. Lists, maps and objects have no text form.
std::optional<TextForm> textForm(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return TextForm{QString(), true};
    case QMetaType::Bool:
        return TextForm{value.toBool() ? QStringLiteral("True") : QStringLiteral("False"), true};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TextForm{value.toString(), true};
    case QMetaType::Double:
    case QMetaType::Float:
        return TextForm{QString::number(value.toDouble(), 'g', 15), true};
    case QMetaType::QString:
    case QMetaType::QChar: {
        const QString text = value.toString();
        return TextForm{text, isNumericText(text)};
    }
    case QMetaType::QDate:
        return TextForm{value.toDate().toString(Qt::ISODate), false};
    case QMetaType::QTime:
        return TextForm{value.toTime().toString(Qt::ISODate), false};
    case QMetaType::QDateTime:
        return TextForm{value.toDateTime().toString(Qt::ISODate), false};
    default:
        return std::nullopt;
    }
}

// The text of all text and CDATA sections below a node, in document order. Walked without recursion,
// so no nesting can exhaust the stack.
QString textOf(pugi::xml_node node)
{
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return QString::fromUtf8(node.value());
    std::string text;
    pugi::xml_node current = node.first_child();
    while (current) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            text += current.value();
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current != node && !current.next_sibling())
            current = current.parent();
        if (current == node)
            break;
        current = current.next_sibling();
    }
    return QString::fromStdString(text);
}

// The format nests three elements (root, section, key); a hand-edited value may carry some markup of its
// own. Deeper documents are refused at load: the writer indents every level, so a save of one would grow
// with the square of its depth.
constexpr int MaxElementDepth = 64;

bool nestedTooDeep(const pugi::xml_document& document)
{
    int open = 0; // elements around the current node
    pugi::xml_node current = document.first_child();
    while (current) {
        if (current.type() == pugi::node_element) {
            if (open >= MaxElementDepth)
                return true;
            if (current.first_child()) {
                ++open;
                current = current.first_child();
                continue;
            }
        }
        while (current && !current.next_sibling()) {
            current = current.parent();
            if (current.type() == pugi::node_element)
                --open;
        }
        if (current)
            current = current.next_sibling();
    }
    return false;
}

} // namespace

QString XMLIniFile::getValue(const QString& KeyName, const QString& Default, bool* Failed)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::getValue()"));
    return getSectionValue(m_section, KeyName, Default, Failed);
}

QString XMLIniFile::getSectionValue(const QString& SectionName, const QString& KeyName, const QString& Default,
                                    bool* Failed)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::getSectionValue()"));
    bool failed = true;
    const QString result = logAndReturn(QStringLiteral("XMLIniFile::getSectionValue()"), m_lastError, Default, [&] {
        QString value = Default;
        if (!SectionName.isEmpty() && !KeyName.isEmpty()) {
            checkSectionName(SectionName);
            checkKeyName(KeyName);
            const pugi::xml_node key = findSection(SectionName).child(utf8(KeyName).constData());
            if (key)
                value = textOf(key);
        }
        failed = false;
        return value;
    });
    if (Failed)
        *Failed = failed;
    return result;
}

bool XMLIniFile::writeSectionValue(const QString& SectionName, const QString& KeyName, const QVariant& rValue)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::WriteSectionValue()"));
    return logAndReturn(QStringLiteral("XMLIniFile::WriteSectionValue()"), m_lastError, false, [&] {
        const QString sectionName = SectionName.trimmed();
        const QString keyName = KeyName.trimmed();
        if (sectionName.isEmpty())
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("SectionName"),
                       QStringLiteral("The value must not be empty"));
        if (keyName.isEmpty())
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("KeyName"),
                       QStringLiteral("The value must not be empty"));
        const std::optional<TextForm> value = textForm(rValue);
        if (!value)
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Type check"),
                       QStringLiteral("Wrong data type for parameter 'Value'"));
        // A NUL would cut the stored value short and a control character would make the file no longer
        // XML: the write fails instead of changing the value silently.
        if (!canHold(value->text))
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Value check"),
                       QStringLiteral("Invalid character in parameter 'Value'"));
        checkSectionName(sectionName);
        checkKeyName(keyName);

        addSection(sectionName, true);
        pugi::xml_node section = findSection(sectionName);
        const QByteArray name = utf8(keyName);
        pugi::xml_node key = section.child(name.constData());
        if (key) {
            // A value holding "]]>" is stored as two CDATA sections; a leftover one would corrupt the new value.
            while (key.first_child())
                key.remove_child(key.first_child());
            key = section.append_move(key);
        } else {
            key = section.append_child(name.constData());
        }
        key.append_child(value->numeric ? pugi::node_pcdata : pugi::node_cdata)
            .set_value(utf8(value->text).constData());
        return save();
    });
}

bool XMLIniFile::writeKey(const QString& KeyName, const QVariant& rValue)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::WriteKey()"));
    return writeSectionValue(m_section, KeyName, rValue);
}

QString XMLIniFile::Value(const QString& KeyName)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::Value()"));
    return getSectionValue(m_section, KeyName, QString());
}

void XMLIniFile::setValue(const QString& KeyName, const QVariant& value)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::Value"));
    writeSectionValue(m_section, KeyName, value);
}

void XMLIniFile::addSection(const QString& Name, bool SetAsCurrent)
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::addSection"));
    checkSectionName(Name);
    // The name is stored as an attribute value, which must load again.
    if (!canHold(Name))
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("Name check"),
                   QStringLiteral("Invalid character in parameter 'SectionName'"));
    if (SetAsCurrent)
        m_section = Name;
    if (!findSection(Name))
        RootElement()
            .append_child(SectionElementName)
            .append_attribute(NameAttribute)
            .set_value(utf8(Name).constData());
}

bool XMLIniFile::deleteSection(const QString& SectionName)
{
    return logAndReturn(QStringLiteral("XMLIniFile::deleteSection()"), m_lastError, false, [&] {
        CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::deleteSection()"));
        pugi::xml_node root = RootElement();
        checkSectionName(SectionName);
        const pugi::xml_node section = findSection(SectionName);
        if (!section)
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Find"),
                       QStringLiteral("Section '") + SectionName + QStringLiteral("' not found!"));
        root.remove_child(section);
        return save();
    });
}

bool XMLIniFile::deleteKey(const QString& KeyName)
{
    return logAndReturn(QStringLiteral("XMLIniFile::deleteKey()"), m_lastError, false, [&] {
        CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::deleteKey()"));
        pugi::xml_node key;
        if (!KeyName.isEmpty() && !m_section.isEmpty()) {
            checkSectionName(m_section);
            checkKeyName(KeyName);
            key = findSection(m_section).child(utf8(KeyName).constData());
        }
        if (!key)
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Find"),
                       QStringLiteral("Key '") + KeyName + QStringLiteral("' not found in section '") + m_section +
                           QStringLiteral("'!"));
        key.parent().remove_child(key);
        return save();
    });
}

bool XMLIniFile::Initialize(const QString& File)
{
    m_initialized = false;
    passOnBranch(QStringLiteral("XMLIniFile::Initialize()"), ErrorNumbers::CustomBase,
                 ErrorBranches::PassOnForm::NumberSourceDescription, [&] {
                     m_document.reset();
                     m_file = File;
                     if (!QFileInfo::exists(File)) {
                         newDocument();
                         return;
                     }
                     // Line ends inside values are kept as they are, so every value reads back exactly.
                     const unsigned flags = pugi::parse_full & ~pugi::parse_eol;
                     if (!XmlCheck::loadFile(m_document, File, flags) || nestedTooDeep(m_document))
                         raiseError(ErrorNumbers::CustomBase, QStringLiteral("loadXML"), QStringLiteral("Failed"));
                     // A second root, or none, would be found only when a new section is added, after other
                     // values had already been saved.
                     RootElement();
                     // The document is saved as UTF-8 whatever the file was; a stale encoding would mislead readers.
                     pugi::xml_node declaration = m_document.first_child();
                     if (declaration.type() == pugi::node_declaration)
                         declaration.remove_attribute("encoding");
                 });
    m_initialized = true;
    return true;
}

bool XMLIniFile::InitializeOrNew(const QString& File)
{
    try {
        return Initialize(File);
    } catch (const AppError& failure) {
        m_lastError.CopyError(failure);
        // Moved aside before anything can be written in its place.
        SettingsKeptAside::keep(File, QStringLiteral("XMLIniFile::InitializeOrNew()"),
                                m_lastError.Source + QStringLiteral(" - ") + m_lastError.Description);
    }
    InitializeNew(File);
    return false;
}

void XMLIniFile::InitializeNew(const QString& File)
{
    m_document.reset();
    newDocument();
    m_file = File;
    m_initialized = true;
}

void XMLIniFile::newDocument()
{
    m_document.append_child(pugi::node_declaration).append_attribute("version").set_value("1.0");
    m_document.append_child(pugi::node_comment).set_value("XML INI-File");
    m_document.append_child(RootElementName);
}

QString XMLIniFile::XML() const
{
    CheckInitialized(m_initialized, QStringLiteral("XMLIniFile::XML()"));
    return QString::fromStdString(documentText());
}

void XMLIniFile::writeOrRaise(const QString& SectionName, const QString& KeyName, const QVariant& rValue)
{
    // A held document was told when it was held.
    if (!writeSectionValue(SectionName, KeyName, rValue) && !SettingsKeptAside::held(m_file))
        raiseError(m_lastError.Number, m_lastError.Source, m_lastError.Description);
}

bool XMLIniFile::canHold(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}

bool XMLIniFile::isElementName(const QString& name)
{
    const QList<uint> chars = name.toUcs4();
    bool valid = !chars.isEmpty() && isNameStart(chars.front());
    for (qsizetype i = 1; valid && i < chars.size(); ++i)
        valid = isNameChar(chars[i]);
    return valid;
}

std::string XMLIniFile::documentText() const
{
    // A loaded document keeps the prolog it has, and a new one carries its own declaration.
    StringWriter writer;
    m_document.save(writer, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

pugi::xml_node XMLIniFile::RootElement()
{
    const size_t count = m_document.select_nodes("//Sections").size();
    const pugi::xml_node root = m_document.child(RootElementName);
    if (count != 1)
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("XMLIniFile::RootElement()"),
                   QStringLiteral("Invalid file format: Num Element of 'Sections' should be 1, but is ") +
                       QString::number(count));
    // Lookups start at the document's root; a section added anywhere else could never be read back.
    if (!root)
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("XMLIniFile::RootElement()"),
                   QStringLiteral("Invalid file format: the root element should be 'Sections'"));
    return root;
}

pugi::xml_node XMLIniFile::findSection(const QString& name) const
{
    // Walks the sections and compares the attribute, so no query is ever built from a name.
    return m_document.child(RootElementName)
        .find_child_by_attribute(SectionElementName, NameAttribute, utf8(name).constData());
}

bool XMLIniFile::save()
{
    // A document that did not load and could not be kept aside stays as it is. The user was told so when it was
    // held: the write fails without a second message or log line.
    if (SettingsKeptAside::held(m_file)) {
        m_lastError.Clear();
        m_lastError.Number = ErrorNumbers::CustomBase;
        m_lastError.Source = QStringLiteral("XMLIniFile::save()");
        m_lastError.Description = QStringLiteral("The settings file '") + m_file +
                                  QStringLiteral("' did not load and could not be kept aside: it is not written");
        m_lastError.Mode = 2;
        return false;
    }
    try {
        writeFile();
    } catch (...) {
        // At the program's end the documents not written are told together, in one message.
        if (!SettingsWriteReport::take(m_file, std::current_exception()))
            throw;
    }
    return true;
}

void XMLIniFile::writeFile()
{
    // Root writes through any mode, so a read-only settings file is told by its owner's write bit.
    if (ReadOnlyAttribute::isSet(m_file))
        raiseError(PermissionDenied, QCoreApplication::applicationName(), QStringLiteral("Permission denied"));

    const std::string text = documentText();
    // Written beside the old file and renamed over it only when every byte is on disk.
    const SafeSave::Result saved =
        SafeSave::write(m_file, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    if (!saved)
        raiseError(PathFileAccessError, QCoreApplication::applicationName(), saved.message);
}
