/*
 * Checks how FEDSettings keeps tag formats in an XML document and reads them back, from text and
 * from a file. The tests build a document with editorDocument, fill it through AddTagFormat, take
 * its text from XML or write it with Save, and give the result to a fresh FEDSettings whose
 * tagFormats are then compared with the source. Damaged input is put together with formatElement
 * or by editing good text. Depending on the damage, a load returns false or raises an AppError,
 * which raisedBy hands back for inspection.
 */
#include "RaisedError.h"
#include "TempDir.h"

#include "core/XMLIniFile.h"
#include "formats/FEDSettings.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"

#include <QFile>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// The pointer goes in empty and is filled through the reference. Tests rely on the order of the
// result: item 1 is "Ar - Al - Tr.Ti", item 2 "Ar - Ti" and item 3 "Ar - Tr.Ti".
std::shared_ptr<TagFormats> builtIn()
{
    std::shared_ptr<TagFormats> formats;
    modTagFormat::LoadDefaultTagFormats(formats);
    return formats;
}

// Artist, a delimiter holding markup and the CDATA end, Title.
std::shared_ptr<TagFormat> markupFormat()
{
    // Add gets the raw pointer of a temporary that is gone at the end of the statement, so the
    // format has to keep a copy of each item.
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateArtistItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral("<&\">]]>"), 1).get());
    format->Add(modTagFormat::CreateTitleItem().get());
    return format;
}

// Name and title are set before Initialize, because that call checks the name and raises when it
// cannot be the root element.
FEDSettings editorDocument()
{
    FEDSettings document;
    document.setName(QStringLiteral("ucFormatEditor"));
    document.setTitle(QStringLiteral("Format Editor"));
    document.Initialize();
    return document;
}

// Items, occurrence numbers and display strings of each format, in order.
void expectSameFormats(const TagFormats& expected, const TagFormats& actual)
{
    // ASSERT_EQ leaves only this helper, so the calling test carries on after a mismatch. Here it
    // keeps the loop, which counts from 1, from asking for an item that is not there.
    ASSERT_EQ(actual.Count(), expected.Count());
    for (int32_t n = 1; n <= expected.Count(); ++n) {
        const auto want = expected.Item(n);
        const auto got = actual.Item(n);
        EXPECT_EQ(got->Serialize(), want->Serialize());
        // Equal display strings are not enough: a delimiter with the text "Ar" looks like the
        // artist field, and occurrence numbers are not shown. So the items are compared too.
        ASSERT_EQ(got->Count(), want->Count());
        for (int32_t i = 1; i <= want->Count(); ++i)
            EXPECT_TRUE(*got->ItemByIndex(i) == *want->ItemByIndex(i)) << "format " << n << " item " << i;
    }
}

// The attributes go in as they are, so the caller does the quoting and any escaping. The root is
// just "r", since loading does not depend on the editor's name.
QString formatElement(const QString& attributes)
{
    return QStringLiteral("<r><tag_formats><tag_format ") + attributes + QStringLiteral("/></tag_formats></r>");
}

} // namespace

TEST(FEDSettings, ANewDocumentHoldsTheCommentTheRootAndNoFormats)
{
    FEDSettings document = editorDocument();
    const QString xml = document.XML();
    EXPECT_FALSE(xml.contains(QStringLiteral("<?xml")));
    pugi::xml_document parsed;
    // parse_comments is needed because parse_default drops comments, and the first child would
    // then be the root. load_string copies the text, so the temporary byte array may go after this
    // statement.
    ASSERT_TRUE(parsed.load_string(xml.toUtf8().constData(), pugi::parse_default | pugi::parse_comments));
    const pugi::xml_node comment = parsed.first_child();
    ASSERT_EQ(comment.type(), pugi::node_comment);
    EXPECT_STREQ(comment.value(), "Settings of ucFormatEditor (Format Editor)");
    const pugi::xml_node root = comment.next_sibling();
    EXPECT_STREQ(root.name(), "ucFormatEditor");
    // A pugixml node that does not exist is an empty handle and tests as false; that is how this
    // test proves that nothing follows the root and that the list has no entries.
    EXPECT_FALSE(root.next_sibling());
    ASSERT_STREQ(root.first_child().name(), "tag_formats");
    EXPECT_FALSE(root.first_child().first_child());
    EXPECT_FALSE(root.first_child().next_sibling());
}

TEST(FEDSettings, AnInvalidRootNameIsRefused)
{
    // An empty name, a leading digit, a space and markup each break the rules for XML names.
    // setName takes them without an error; it is Initialize that raises.
    for (const char* name : {"", "1abc", "a b", "<x>"}) {
        FEDSettings document;
        document.setName(QString::fromLatin1(name));
        EXPECT_EQ(raisedBy([&] { document.Initialize(); }).Number, ErrorNumbers::CustomBase) << name;
    }
}

TEST(FEDSettings, FormatsComeBackInOrderWithTheirItemsAlsoThroughASettingsDocument)
{
    auto formats = builtIn();
    formats->Add(markupFormat());
    FEDSettings document = editorDocument();
    for (const auto& format : *formats)
        document.AddTagFormat(format->Serialize(), *format);
    // Inside a quoted attribute only the delimiter's less-than sign, ampersand and quote need
    // escaping. The greater-than signs and brackets are expected unchanged, between the Ar and the
    // Ti of the description.
    const QString xml = document.XML();
    // The delimiter is an escaped attribute value: its text never ends a CDATA section or opens markup.
    EXPECT_TRUE(xml.contains(QStringLiteral("Description=\"Ar&lt;&amp;&quot;>]]>Ti\""))) << xml.toStdString();

    // No name and no Initialize: a plain object is enough for loading.
    FEDSettings direct;
    ASSERT_TRUE(direct.LoadFromXML(xml));
    expectSameFormats(*formats, *direct.tagFormats());

    // Kept as character data in a settings document, "]]>" splits the section; read back, it is whole.
    TempDir folder;
    const QString file = QString::fromStdString(folder.file("Settings_ucFormatEditor.xml"));
    {
        // The writer is destroyed at the end of this block, before a second object opens the file,
        // so the value read below comes from the file and not from the writer's memory.
        XMLIniFile settings;
        settings.Initialize(file);
        ASSERT_TRUE(settings.writeSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), xml));
    }
    XMLIniFile settings;
    settings.Initialize(file);
    const QString stored = settings.getSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), {});
    EXPECT_EQ(stored, xml);
    FEDSettings throughFile;
    ASSERT_TRUE(throughFile.LoadFromXML(stored));
    expectSameFormats(*formats, *throughFile.tagFormats());
}

TEST(FEDSettings, ADelimiterXmlCannotHoldIsSavedSoThatTheDocumentLoadsAgain)
{
    // A pasted delimiter may hold a control character; the description drops it, the state keeps it.
    for (const QString& delimiter :
         {QString(QChar(0x01)), QStringLiteral("a") + QChar(0x1B) + QStringLiteral("[b"), QString(QChar(0xFFFF))}) {
        // Names the case by its UTF-8 bytes in hex, as the characters cannot be printed: the
        // second one shows as 611b5b62.
        SCOPED_TRACE(delimiter.toUtf8().toHex().toStdString());
        auto formats = std::make_shared<TagFormats>();
        auto format = std::make_shared<TagFormat>();
        format->Add(modTagFormat::CreateArtistItem().get());
        format->Add(modTagFormat::CreateDelimiterItem(delimiter, 1).get());
        format->Add(modTagFormat::CreateTitleItem().get());
        formats->Add(format);
        TempDir folder;
        FEDSettings document = editorDocument();
        document.setFileName(QString::fromStdString(folder.file("formats.xml")));
        // XML 1.0 allows none of these characters, not even as a numeric reference, so escaping
        // would not help. The state gets through because base64 is plain ASCII.
        document.AddTagFormat(format->Serialize(), *format);
        document.Save();

        FEDSettings fromFile;
        fromFile.setFileName(document.FileName());
        ASSERT_TRUE(fromFile.Load());
        // This holds although the saved description is shorter than the display string, since a
        // loaded format builds that string from its items and does not take it from the attribute.
        expectSameFormats(*formats, *fromFile.tagFormats());
        FEDSettings fromText;
        ASSERT_TRUE(fromText.LoadFromXML(document.XML()));
        expectSameFormats(*formats, *fromText.tagFormats());
    }
}

TEST(FEDSettings, TheStateIsTheSecondAttributeWhateverItsName)
{
    auto format = builtIn()->Item(2);
    const QString value = QString::fromLatin1(format->Save().toBase64());

    FEDSettings renamed;
    ASSERT_TRUE(renamed.LoadFromXML(formatElement(QStringLiteral("A=\"x\" B=\"") + value + QStringLiteral("\""))));
    ASSERT_EQ(renamed.tagFormats()->Count(), 1);
    EXPECT_EQ(renamed.tagFormats()->Item(1)->Serialize(), QStringLiteral("Ar - Ti"));

    // Value first: the display string is read as the state and is no base64.
    FEDSettings swapped;
    // The hyphen in "Ar - Ti" is outside the standard base64 alphabet, so the state is refused and
    // no format is added.
    EXPECT_EQ(raisedBy([&] {
                  swapped.LoadFromXML(
                      formatElement(QStringLiteral("Value=\"") + value + QStringLiteral("\" Description=\"Ar - Ti\"")));
              }).Number,
              ErrorNumbers::CustomBase);
    EXPECT_EQ(swapped.tagFormats()->Count(), 0);

    FEDSettings single;
    // With a single attribute there is no second one to read. That raises ObjectNotSet, a
    // different error from the one for a bad state.
    EXPECT_EQ(raisedBy([&] { single.LoadFromXML(formatElement(QStringLiteral("Value=\"") + value + "\"")); }).Number,
              ErrorNumbers::ObjectNotSet);
}

// A format that does not load among good ones: the others, also those after it, are read, and it is named by
// its display string; the failure still reaches the caller.
TEST(FEDSettings, AFormatThatDoesNotLoadLeavesTheOthersReadAndIsNamed)
{
    const auto formats = builtIn();
    const auto element = [](const char* description, const QString& value) {
        return QStringLiteral("<tag_format Description=\"") + QString::fromLatin1(description) +
               QStringLiteral("\" Value=\"") + value + QStringLiteral("\"/>");
    };
    // The entries go good, bad, good, bad. The second has a state that cannot be decoded and the
    // fourth has no second attribute, so both kinds of failure occur in one load.
    const QString xml = QStringLiteral("<r><tag_formats>") +
                        element("Ar - Ti", QString::fromLatin1(formats->Item(2)->Save().toBase64())) +
                        element("Ar - Ti - Al", QStringLiteral("!not base64")) +
                        element("Ar - Tr.Ti", QString::fromLatin1(formats->Item(3)->Save().toBase64())) +
                        QStringLiteral("<tag_format Description=\"Al\"/></tag_formats></r>");
    FEDSettings document;
    const AppError error = raisedBy([&] { document.LoadFromXML(xml); });
    EXPECT_EQ(error.Source, QStringLiteral("XMLSettings::ReadTagFormats"));
    // Two formats fail but one error comes out. It is that of the first failure; the last entry
    // would have given ObjectNotSet.
    EXPECT_EQ(error.Description, QStringLiteral("The saved state of a tag format is not valid base64"));
    ASSERT_EQ(document.tagFormats()->Count(), 2);
    EXPECT_EQ(document.tagFormats()->Item(1)->Serialize(), QStringLiteral("Ar - Ti"));
    EXPECT_EQ(document.tagFormats()->Item(2)->Serialize(), QStringLiteral("Ar - Tr.Ti"));
    // Both are named by their first attribute, in document order, because there are no items to
    // build a display string from.
    EXPECT_EQ(document.unreadFormats(), QStringList({QStringLiteral("Ar - Ti - Al"), QStringLiteral("Al")}));

    // A later load that reads every format names none.
    ASSERT_TRUE(document.LoadFromXML(editorDocument().XML()));
    // The list of unread formats describes the latest load only, unlike the formats themselves,
    // which add up over several loads.
    EXPECT_TRUE(document.unreadFormats().isEmpty());
}

TEST(FEDSettings, Base64IsReadStrictly)
{
    const QByteArray state = builtIn()->Item(1)->Save().toBase64();
    // Broken into lines it still reads; a stray character, or bytes that decode to something else, fail.
    QByteArray wrapped = state;
    // The break goes in after eight characters. An XML parser turns a newline or tab in an
    // attribute value into a space, so the reader has to accept blanks within the state.
    wrapped.insert(8, "\n  \t");
    FEDSettings lines;
    ASSERT_TRUE(lines.LoadFromXML(formatElement(QStringLiteral("D=\"\" V=\"") + QString::fromLatin1(wrapped) + "\"")));
    EXPECT_EQ(lines.tagFormats()->Item(1)->Serialize(), QStringLiteral("Ar - Al - Tr.Ti"));

    // A foreign character in the middle, text behind the padding, padding without data, and a lone
    // character whose six bits make no byte. Qt's fromBase64 skips invalid characters by default,
    // so a plain call would not refuse the first of these.
    for (const char* bad : {"QU!D", "QUI=x", "====", "Q"}) {
        FEDSettings document;
        const AppError error = raisedBy([&] {
            document.LoadFromXML(formatElement(QStringLiteral("D=\"\" V=\"") + QString::fromLatin1(bad) + "\""));
        });
        EXPECT_EQ(error.Number, ErrorNumbers::CustomBase) << bad;
        EXPECT_EQ(document.tagFormats()->Count(), 0) << bad;
    }
}

TEST(FEDSettings, TwoFormatListsLoadBothButRefuseAnAddition)
{
    const auto formats = builtIn();
    const QString value = QString::fromLatin1(formats->Item(1)->Save().toBase64());
    const QString element = QStringLiteral("<tag_format Description=\"x\" Value=\"") + value + QStringLiteral("\"/>");
    const QString xml = QStringLiteral("<r><tag_formats>") + element + QStringLiteral("</tag_formats><tag_formats>") +
                        element + element + QStringLiteral("</tag_formats></r>");
    FEDSettings document;
    ASSERT_TRUE(document.LoadFromXML(xml));
    // One format from the first list and two from the second: loading walks through both lists.
    EXPECT_EQ(document.tagFormats()->Count(), 3);
    // An addition needs one definite list to go into. With two it is refused, and the message
    // carries the number found.
    const AppError error = raisedBy([&] { document.AddTagFormat(QStringLiteral("x"), *formats->Item(1)); });
    EXPECT_EQ(error.Number, ErrorNumbers::CustomBase);
    EXPECT_EQ(error.Source, QStringLiteral("XMLSettings::AddTagFormat"));
    EXPECT_EQ(error.Description,
              QStringLiteral("Invalid file format: Num Element of 'tag_formats' should be 1, but is 2"));
}

TEST(FEDSettings, TextThatIsNoXMLLoadsNothingAndLaterLoadsAddBehind)
{
    FEDSettings document;
    // Text that is not well formed gives false, while well-formed XML with a bad format raises an
    // error. A caller has to deal with both.
    for (const char* text : {"not xml", "", "<a><b></a>"})
        EXPECT_FALSE(document.LoadFromXML(QString::fromLatin1(text))) << text;
    EXPECT_EQ(document.tagFormats()->Count(), 0);

    FEDSettings source = editorDocument();
    const auto formats = builtIn();
    source.AddTagFormat(QStringLiteral("Ar - Ti"), *formats->Item(2));
    ASSERT_TRUE(document.LoadFromXML(source.XML()));
    // The same text again gives a second copy of the format: a load neither clears the collection
    // nor drops duplicates.
    ASSERT_TRUE(document.LoadFromXML(source.XML()));
    EXPECT_EQ(document.tagFormats()->Count(), 2);
}

TEST(FEDSettings, ADocumentThatIsNotWellFormedXmlIsRefusedFromTextAndFromItsFile)
{
    FEDSettings source = editorDocument();
    const auto formats = builtIn();
    source.AddTagFormat(QStringLiteral("Ar - Ti"), *formats->Item(2));
    const QString good = source.XML();
    const QString root = QStringLiteral("<ucFormatEditor>");
    ASSERT_TRUE(good.contains(root));
    QString duplicate = good, bareAmpersand = good, undeclared = good;
    duplicate.replace(QStringLiteral("<tag_formats>"), QStringLiteral("<tag_formats a=\"1\" a=\"2\">"));
    bareAmpersand.replace(QStringLiteral("Description=\"Ar - Ti\""), QStringLiteral("Description=\"Ar & Ti\""));
    // XML itself knows only the entities lt, gt, amp, apos and quot. Names familiar from HTML,
    // like this one, need a declaration.
    undeclared.replace(QStringLiteral("Description=\"Ar - Ti\""), QStringLiteral("Description=\"Ar &ndash; Ti\""));
    // pugixml's own parser is lenient and lets faults such as duplicate attributes and unknown
    // entities pass, so its parse result alone is not enough for the refusals expected here.
    const struct {
        const char* fault;
        QString text;
    } cases[] = {
        {"the document twice: two root elements", good + good},
        {"text after the root", good + QStringLiteral("trailing")},
        {"a bare ampersand", bareAmpersand},
        {"a duplicate attribute", duplicate},
        {"an undeclared entity", undeclared},
    };
    TempDir folder;
    const QString file = QString::fromStdString(folder.file("Settings_ucFormatEditor.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // QString::replace changes nothing when it does not find its pattern. Without this check a
        // change in the saved layout would leave good text here, and the failure would point at
        // the loader.
        ASSERT_NE(c.text, good);
        FEDSettings fromText;
        EXPECT_FALSE(fromText.LoadFromXML(c.text));
        EXPECT_EQ(fromText.tagFormats()->Count(), 0);

        // The cases share one file, so Truncate removes the text of the case before, and close
        // writes out what QFile has buffered before Load reads the file.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.text.toUtf8());
        out.close();
        FEDSettings fromFile;
        fromFile.setFileName(file);
        EXPECT_FALSE(fromFile.Load());
        EXPECT_EQ(fromFile.tagFormats()->Count(), 0);
    }
    // The unedited text loads, so the refusals above come from the edits and not from the document
    // they start with.
    FEDSettings loaded;
    EXPECT_TRUE(loaded.LoadFromXML(good));
    EXPECT_EQ(loaded.tagFormats()->Count(), 1);
}

TEST(FEDSettings, SavesToItsFileAndLoadsFromIt)
{
    TempDir folder;
    const auto formats = builtIn();
    FEDSettings document = editorDocument();
    document.setFileName(QString::fromStdString(folder.file("formats.xml")));
    for (const auto& format : *formats)
        document.AddTagFormat(format->Serialize(), *format);
    document.Save();

    FEDSettings loaded;
    loaded.setFileName(document.FileName());
    ASSERT_TRUE(loaded.Load());
    expectSameFormats(*formats, *loaded.tagFormats());

    FEDSettings missing;
    missing.setFileName(QString::fromStdString(folder.file("none.xml")));
    // A file that does not exist is reported by the result, not by an error.
    EXPECT_FALSE(missing.Load());
    // A folder in place of the file does not load either.
    missing.setFileName(QString::fromStdString(folder.path().string()));
    EXPECT_FALSE(missing.Load());
}
