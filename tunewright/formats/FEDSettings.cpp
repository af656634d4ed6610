#include "formats/FEDSettings.h"

#include "core/AppError.h"
#include "core/IPersist.h"
#include "core/XMLIniFile.h"
#include "core/XmlCheckedLoad.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "platform/SafeSave.h"

#include <QCoreApplication>
#include <exception>
#include <string>

namespace {

const char* const FormatsElement = "tag_formats";
const char* const FormatElement = "tag_format";

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Strict: text that is not base64 fails instead of decoding to other bytes. XML whitespace may break
// the text into lines.
QByteArray decodeBase64(const char* text)
{
    QByteArray compact(text);
    compact.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // Qt takes a lone last character, which carries no whole byte, without complaint.
    if (!decoded || compact.size() % 4 == 1)
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("XMLSettings::ReadTagFormats"),
                   QStringLiteral("The saved state of a tag format is not valid base64"));
    return *decoded;
}

// The text without the characters an XML document cannot hold.
QString xmlText(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (XMLIniFile::canHold(character))
            kept += character;
        i += length;
    }
    return kept;
}

} // namespace

FEDSettings::FEDSettings() : m_tagFormats(std::make_shared<TagFormats>()) {}

void FEDSettings::Initialize()
{
    // pugixml would write an empty or invalid name without complaint, and the text would not load again.
    if (!XMLIniFile::isElementName(m_name))
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("XMLSettings::Initialize"),
                   QStringLiteral("The name '") + m_name + QStringLiteral("' is not a valid XML element name"));
    m_document.reset();
    const QString comment =
        QStringLiteral("Settings of ") + m_name + QStringLiteral(" (") + m_title + QStringLiteral(")");
    m_document.append_child(pugi::node_comment).set_value(comment.toUtf8().constData());
    m_document.append_child(m_name.toUtf8().constData()).append_child(FormatsElement);
}

void FEDSettings::AddTagFormat(const QString& displayString, IPersist& format)
{
    const pugi::xpath_node_set found = m_document.select_nodes("//tag_formats");
    if (found.size() != 1)
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("XMLSettings::AddTagFormat"),
                   QStringLiteral("Invalid file format: Num Element of 'tag_formats' should be 1, but is ") +
                       QString::number(found.size()));
    const QByteArray state = format.Save().toBase64();
    pugi::xml_node element = found.first().node().append_child(FormatElement);
    // Attribute values are escaped by pugixml, so any delimiter text stays literal. The description is never
    // read back: characters XML cannot hold (a pasted control character) are left out, so the document loads.
    element.append_attribute("Description").set_value(xmlText(displayString).toUtf8().constData());
    element.append_attribute("Value").set_value(state.constData());
}

void FEDSettings::Save()
{
    const std::string text = XML().toStdString();
    const SafeSave::Result saved =
        SafeSave::write(m_fileName, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    if (!saved)
        raiseError(ErrorNumbers::FileAccess, QCoreApplication::applicationName(), saved.message);
}

bool FEDSettings::Load()
{
    pugi::xml_document document;
    if (!XmlCheck::loadFile(document, m_fileName))
        return false;
    m_document.reset(document);
    readFormats(m_document);
    return true;
}

bool FEDSettings::LoadFromXML(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    if (!XmlCheck::load(document, bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                        pugi::encoding_utf8))
        return false;
    m_document.reset(document);
    readFormats(m_document);
    return true;
}

void FEDSettings::readFormats(const pugi::xml_document& document)
{
    m_unread.clear();
    std::exception_ptr firstFailure;
    int position = 0;
    for (const pugi::xpath_node& found : document.select_nodes("//tag_format")) {
        ++position;
        try {
            // The state is the second attribute, whatever its name.
            const pugi::xml_attribute first = found.node().first_attribute();
            const pugi::xml_attribute second = first.next_attribute();
            if (!second)
                raiseObjectNotSet(QStringLiteral("XMLSettings::ReadTagFormats"));
            auto format = std::make_shared<TagFormat>();
            format->Load(decodeBase64(second.value()));
            m_tagFormats->Add(format);
        } catch (const AppError&) {
            // Only to name it: the display string is made anew from the items of a format that loads.
            const QString description = QString::fromUtf8(found.node().attribute("Description").value());
            m_unread.append(description.isEmpty() ? QStringLiteral("#") + QString::number(position) : description);
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

QString FEDSettings::XML() const
{
    StringWriter writer;
    m_document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(writer.text);
}
