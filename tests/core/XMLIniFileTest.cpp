/*
 * Runs XMLIniFile on real files in a temporary folder and checks what is read, what reaches the
 * disk, what is logged and what the user is shown. The fixture points AppPaths at that folder and
 * offers open() and read(), which use a new object per call, so a value found that way has been
 * saved and not just kept in memory. Failures come in two forms: Initialize raises an AppError for
 * a file that does not load, while a refused write or delete returns false, fills LastError and
 * adds a line to the log. InitializeOrNew instead moves such a file aside and goes on with an
 * empty document.
 */
#include "RaisedError.h"
#include "ScriptedAnswers.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"
#include "platform/XmlCheck.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary program folder holding the settings file and the error log.
class XMLIniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before settingsFile, which builds its path from the program folder; the
        // result is Settings_frmFrame.xml inside the temporary folder.
        AppPaths::setProgramFolder(QString::fromStdString(dir.path().string()));
        path = AppPaths::settingsFile(QStringLiteral("frmFrame"));
    }
    void TearDown() override
    {
        // The folder is deleted with the fixture, so the setting must not outlast the test.
        AppPaths::setProgramFolder(QString());
        // A test that expects a message has to clear the requests itself, or it fails here.
        EXPECT_TRUE(scripted.requests.empty()) << "settings documents show nothing but one kept aside";
    }

    QStringList logLines() const
    {
        // The final line break is cut off before splitting, as it would give an extra empty entry.
        // An empty text is handled apart for the same reason: split would return one empty string,
        // and the tests that count lines would be off by one.
        QString text = QString::fromUtf8(readAll(basUtilities::ErrorLogFile()));
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    }

    // A fresh object on the settings file, as every owner makes one per pass.
    std::unique_ptr<XMLIniFile> open()
    {
        // Initialize also returns true for a missing file, so this works before the first write.
        auto ini = std::make_unique<XMLIniFile>();
        EXPECT_TRUE(ini->Initialize(path));
        return ini;
    }

    // The fallback "<default>" is a text that no test stores, which tells a missing key from one
    // with an empty value.
    QString read(const QString& section, const QString& key, const QString& fallback = QStringLiteral("<default>"))
    {
        // Starts as true so that a call that leaves the flag alone is noticed. Falling back to the
        // default is no failure.
        bool failed = true;
        const QString value = open()->getSectionValue(section, key, fallback, &failed);
        EXPECT_FALSE(failed);
        return value;
    }

    // Looks at the stored nodes through pugixml alone, without the class under test. The node
    // returned belongs to doc, so the caller must keep doc alive while using it. A missing section
    // or key gives a null node.
    pugi::xml_node keyNode(pugi::xml_document& doc, const char* section, const char* key)
    {
        EXPECT_TRUE(doc.load_file(QFile::encodeName(path).constData(), pugi::parse_full));
        return doc.child("Sections").find_child_by_attribute("Section", "name", section).child(key);
    }

    TempDir dir;
    ScriptedAnswers scripted;
    QString path;
};

} // namespace

TEST_F(XMLIniFileTest, AMissingFileGivesEveryDefaultAndIsNotCreated)
{
    auto ini = open();
    // A missing key, an empty section name and an empty key name are treated alike: each gives the
    // default, and none counts as a failure.
    for (const auto& [section, key] : {std::pair{"Size", "Width"}, {"", "Width"}, {"Size", ""}}) {
        bool failed = true;
        EXPECT_EQ(
            ini->getSectionValue(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("640"), &failed),
            QStringLiteral("640"));
        EXPECT_FALSE(failed);
    }
    // Reading and asking for defaults must leave no file behind; only a write creates one.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ini->File(), path);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(XMLIniFileTest, TheFirstWriteCreatesAWellFormedDocument)
{
    EXPECT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 12));

    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\n<!--XML INI-File-->\n<Sections>")) << bytes.toStdString();
    // pugixml can add a declaration of its own on saving, and a second one would make the document
    // ill-formed.
    EXPECT_EQ(bytes.count("<?xml"), 1);
    EXPECT_TRUE(bytes.contains("<Section name=\"Size\">")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<Width>12</Width>")) << bytes.toStdString();

    // Other XML readers must accept it too.
    QXmlStreamReader reader(bytes);
    // The reader only reports an error once it gets there, so the whole document is read before
    // the check.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The save leaves nothing else in the folder, such as a temporary file.
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files), QStringList({"Settings_frmFrame.xml"}));
}

TEST_F(XMLIniFileTest, EveryValueKindReadsBackAsText)
{
    const struct {
        const char* key;
        QVariant value;
        QString text;
        // Kind of the first node inside the key's element. Numbers, booleans and text that reads
        // as a decimal number are stored plainly, even with blanks around it as in " -1.5e3 ";
        // other text and dates go into CDATA, and so does "0x10".
        pugi::xml_node_type stored;
    } cases[] = {
        {"Int", 12, "12", pugi::node_pcdata},
        {"NumericText", QStringLiteral("12"), "12", pugi::node_pcdata},
        {"Negative", -3, "-3", pugi::node_pcdata},
        {"Double", 0.1, "0.1", pugi::node_pcdata},
        {"DecimalText", QStringLiteral(" -1.5e3 "), " -1.5e3 ", pugi::node_pcdata},
        {"True", true, "True", pugi::node_pcdata},
        {"False", false, "False", pugi::node_pcdata},
        {"Empty", QVariant(), "", pugi::node_null}, // an empty element
        {"Text", QStringLiteral("abc"), "abc", pugi::node_cdata},
        {"EmptyText", QStringLiteral(""), "", pugi::node_cdata},
        {"Blanks", QStringLiteral(" x "), " x ", pugi::node_cdata},
        {"OnlyBlanks", QStringLiteral(" \t "), " \t ", pugi::node_cdata},
        {"HexIsText", QStringLiteral("0x10"), "0x10", pugi::node_cdata},
        {"Markup", QStringLiteral("<a href=\"x\">&amp;</a>"), "<a href=\"x\">&amp;</a>", pugi::node_cdata},
        {"CdataEnd", QStringLiteral("a]]>b"), "a]]>b", pugi::node_cdata},
        {"Lines", QStringLiteral("one\r\ntwo\nthree"), "one\r\ntwo\nthree", pugi::node_cdata},
        {"Unicode", QStringLiteral("Motörhead – €"), "Motörhead – €", pugi::node_cdata},
        {"Date", QDate(2024, 2, 29), "2024-02-29", pugi::node_cdata},
    };
    // Each value is written by its own object before any is read, so the later saves also have to
    // keep the earlier keys.
    for (const auto& c : cases)
        ASSERT_TRUE(open()->writeSectionValue(QStringLiteral("Values"), QString::fromUtf8(c.key), c.value)) << c.key;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(read(QStringLiteral("Values"), QString::fromUtf8(c.key)), c.text);
        pugi::xml_document doc;
        // The text alone would not show how it was stored: "12" reads the same from plain text and
        // from CDATA.
        EXPECT_EQ(keyNode(doc, "Values", c.key).first_child().type(), c.stored);
    }
}

TEST_F(XMLIniFileTest, RewritingAKeyReplacesItsWholeValueAndMovesItLast)
{
    auto ini = open();
    // The sequence "]]>" ends a CDATA section, so this value cannot sit in a single one; the later
    // write of "c" has to remove all of its pieces.
    ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("a]]>b"));
    ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), 480);
    ini->writeSectionValue(QStringLiteral("Pos"), QStringLiteral("Left"), 10);
    ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("c"));
    ini->writeSectionValue(QStringLiteral("New"), QStringLiteral("Key"), 1);

    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("c"));
    pugi::xml_document doc;
    const pugi::xml_node width = keyNode(doc, "Size", "Width");
    // One node is left, the new value, with no remains of the split one.
    EXPECT_EQ(std::distance(width.children().begin(), width.children().end()), 1);
    // The rewritten key was removed and appended again, so Height, written second, now comes first
    // in the section.
    EXPECT_STREQ(width.parent().first_child().name(), "Height");
    EXPECT_EQ(width.parent().last_child(), width);

    QStringList sections;
    for (pugi::xml_node section : doc.child("Sections").children("Section"))
        sections << QString::fromUtf8(section.attribute("name").value());
    // Sections do not move: Size stays first although it was written to again after Pos.
    EXPECT_EQ(sections, QStringList({"Size", "Pos", "New"}));
}

TEST_F(XMLIniFileTest, NamesAreTrimmedOnWritingButNotOnReading)
{
    auto ini = open();
    // The blanks are cut off before the names are stored, so the value is found under the bare
    // names and the lookup with blanks below finds nothing.
    EXPECT_TRUE(ini->writeSectionValue(QStringLiteral(" Size "), QStringLiteral(" Width "), 800));
    // Writing also makes the section current, under its trimmed name.
    EXPECT_EQ(ini->Section(), QStringLiteral("Size"));
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("800"));
    EXPECT_EQ(read(QStringLiteral(" Size "), QStringLiteral("Width")), QStringLiteral("<default>"));
}

TEST_F(XMLIniFileTest, ARefusedWriteLeavesTheFileAsItWasAndLogsOneLine)
{
    ASSERT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 1));
    const QByteArray before = readAll(path);

    const struct {
        const char* section;
        const char* key;
        QVariant value;
        // Number, source and description joined by commas, as LastError().Stream() gives them; the
        // log line must end with the same text.
        const char* logged;
    } cases[] = {
        {"Size", "  ", 2, "-2147221504, XMLIniFile::WriteSectionValue(), KeyName - The value must not be empty"},
        {" ", "Width", 2, "-2147221504, XMLIniFile::WriteSectionValue(), SectionName - The value must not be empty"},
        {"Size", "Width", QVariantList{1, 2},
         "-2147221504, XMLIniFile::WriteSectionValue(), Type check - Wrong data type for parameter 'Value'"},
        {"Size", "bad key", 2,
         "-2147221504, XMLIniFile::WriteSectionValue(), Name check - The key name 'bad key' is not a valid XML "
         "element name"},
        {"Size", "1abc", 2,
         "-2147221504, XMLIniFile::WriteSectionValue(), Name check - The key name '1abc' is not a valid XML "
         "element name"},
        {"New", "a<b", 2,
         "-2147221504, XMLIniFile::WriteSectionValue(), Name check - The key name 'a<b' is not a valid XML "
         "element name"},
        {"Bob's", "Width", 2,
         "-2147221504, XMLIniFile::WriteSectionValue(), Name check - The section name 'Bob's' must not contain "
         "the apostrophe"},
        // A section name is an attribute value: a control character there would not load again either.
        {"New\x01", "Width", 2,
         "-2147221504, XMLIniFile::WriteSectionValue(), Name check - Invalid character in parameter 'SectionName'"},
        // A NUL would cut the value short, a control character would leave the file no longer XML.
        {"Size", "Width", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
         "-2147221504, XMLIniFile::WriteSectionValue(), Value check - Invalid character in parameter 'Value'"},
        {"Size", "Width", QString(QStringLiteral("x") + QChar(0x01)),
         "-2147221504, XMLIniFile::WriteSectionValue(), Value check - Invalid character in parameter 'Value'"},
        {"Size", "Width", QString(QChar(0xFFFF)),
         "-2147221504, XMLIniFile::WriteSectionValue(), Value check - Invalid character in parameter 'Value'"},
    };
    // All cases share one log file, so the expected count goes up by one with each refused write.
    // A second line for one failure would show at once.
    int lines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new object per case, so that nothing kept in memory from one refusal can affect the
        // next.
        auto ini = open();
        EXPECT_FALSE(ini->writeSectionValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
        EXPECT_EQ(ini->LastError().Stream(), QString::fromUtf8(c.logged));
        EXPECT_EQ(ini->LastError().Mode, 2);
        // Compared byte for byte: a refusal must come before anything is saved.
        EXPECT_EQ(readAll(path), before);
        const QStringList log = logLines();
        ASSERT_EQ(log.size(), ++lines);
        EXPECT_TRUE(log.last().endsWith(QStringLiteral(" - ") + QString::fromUtf8(c.logged)))
            << log.last().toStdString();
        // Nothing half-done is kept in memory either.
        EXPECT_FALSE(ini->XML().contains(QStringLiteral("New")));
    }
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("1"));
}

TEST_F(XMLIniFileTest, DeletingMissingSectionsAndKeysFailsWithTheirNames)
{
    auto ini = open();
    // This write makes Size the current section, which is where deleteKey looks, since it takes no
    // section name. The message below names Size for that reason.
    ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), 1);

    EXPECT_FALSE(ini->deleteKey(QStringLiteral("Width")));
    EXPECT_TRUE(logLines().last().endsWith(
        QStringLiteral("-2147221504, XMLIniFile::deleteKey(), Find - Key 'Width' not found in section 'Size'!")));
    EXPECT_FALSE(ini->deleteSection(QStringLiteral("Pos")));
    EXPECT_TRUE(logLines().last().endsWith(
        QStringLiteral("-2147221504, XMLIniFile::deleteSection(), Find - Section 'Pos' not found!")));
    EXPECT_EQ(ini->LastError().Source, QStringLiteral("XMLIniFile::deleteSection()"));
    // One line for each failed delete and none for the write that succeeded.
    EXPECT_EQ(logLines().size(), 2);
}

TEST_F(XMLIniFileTest, DeletingSavesAtOnce)
{
    auto ini = open();
    ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 1);
    ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), 2);
    ini->writeSectionValue(QStringLiteral("Pos"), QStringLiteral("Left"), 3);

    // Pos is the current section because it was written to last, so Left is removed there.
    EXPECT_TRUE(ini->deleteKey(QStringLiteral("Left")));
    EXPECT_EQ(read(QStringLiteral("Pos"), QStringLiteral("Left")), QStringLiteral("<default>"));
    // Deleting a section takes its keys along. The following read opens the file anew, so the
    // change was saved without a further call.
    EXPECT_TRUE(ini->deleteSection(QStringLiteral("Size")));
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Height")), QStringLiteral("<default>"));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(XMLIniFileTest, TheCurrentSectionServesTheShortMembers)
{
    auto ini = open();
    // With true the new section becomes the current one, and writeKey, setValue, Value and
    // getValue below work in it without naming it.
    ini->addSection(QStringLiteral("Options"), true);
    EXPECT_TRUE(ini->writeKey(QStringLiteral("Recurse"), true));
    ini->setValue(QStringLiteral("Mask"), QStringLiteral("*.mp3"));
    EXPECT_EQ(ini->Value(QStringLiteral("Recurse")), QStringLiteral("True"));
    EXPECT_EQ(ini->getValue(QStringLiteral("Mask"), QStringLiteral("x")), QStringLiteral("*.mp3"));
    // Value takes no fallback and gives an empty string for a missing key.
    EXPECT_EQ(ini->Value(QStringLiteral("Missing")), QString());

    // addSection alone only changes the document in memory.
    ini->addSection(QStringLiteral("Later"), false);
    // With false the section is added but the current one stays.
    EXPECT_EQ(ini->Section(), QStringLiteral("Options"));
    EXPECT_TRUE(ini->XML().contains(QStringLiteral("<Section name=\"Later\"")));
    EXPECT_FALSE(readAll(path).contains("Later"));
}

TEST_F(XMLIniFileTest, AFileThatDoesNotLoadFailsInitializeAndIsLeftAlone)
{
    // Each but the first three would load into pugixml, which does not check well-formedness.
    for (const QByteArray& broken :
         {QByteArray("not xml"), QByteArray(""), QByteArray("<Sections><Section name=\"Size\"><Width>1</Width>"),
          QByteArray("<Sections><Section name=\"Size\"><Width>1</Width></Section></Sections><Sections/>"),
          QByteArray("<Sections><Section name=\"Size\"><Width>1</Width></Section></Sections>trailing text"),
          QByteArray("<Sections><Section name=\"Size\"><Width>Tom & Jerry</Width></Section></Sections>"),
          QByteArray("<Sections><Section name=\"Size\" name=\"Other\"><Width>1</Width></Section></Sections>"),
          QByteArray("<Sections><Section name=\"Size\"><Width>&nbsp;</Width></Section></Sections>")}) {
        SCOPED_TRACE(broken.toStdString());
        writeFile(path, broken);
        XMLIniFile ini;
        AppError e = raisedBy([&] { ini.Initialize(path); });
        EXPECT_EQ(e.Number, -2147221504);
        EXPECT_EQ(e.Source, QStringLiteral("XMLIniFile::Initialize()"));
        // The description carries the number and the step that failed, loadXML; the ill-formed
        // documents in this list all give the same text.
        EXPECT_EQ(e.Description, QStringLiteral("-2147221504 - loadXML - Failed"));

        // The failed load leaves the object uninitialised, so reads and writes raise. That keeps a
        // later write from replacing the file that could not be read.
        e = raisedBy([&] { ini.getSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), QString()); });
        EXPECT_EQ(e.Number, -2147219992);
        EXPECT_EQ(e.Source, QStringLiteral("XMLIniFile::getSectionValue()"));
        EXPECT_EQ(e.Description, QStringLiteral("Instance not initialized"));
        raisedBy([&] { ini.writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 1); });
        // deleteSection does not raise here: it catches the failure, returns false and logs it,
        // which is the line checked after the loop.
        EXPECT_FALSE(ini.deleteSection(QStringLiteral("Size")));
        EXPECT_EQ(readAll(path), broken);
    }
    EXPECT_TRUE(logLines().last().endsWith(QStringLiteral(
        "-2147219992, XMLIniFile::deleteSection(), XMLIniFile::deleteSection() - Instance not initialized")));
}

// The owners' own settings: a file that does not load gives the defaults and is moved aside, byte for byte, under
// a name that says so, before the first write puts a good document in its place. One log line and one message
// name it and where it went; the first write never replaces the only copy.
TEST_F(XMLIniFileTest, AnOwnerKeepsAFileThatDoesNotLoadAsideAndStartsOver)
{
    // Neither the section nor the root is closed, so the document is cut off in the middle.
    const QByteArray broken = "<Sections><Section name=\"Size\"><Width>1</Width>";
    writeFile(path, broken);
    scripted.answers.push_back(PromptTypes::Answer::Ok);
    XMLIniFile ini;
    // False says that the file was there but could not be used. The object is ready all the same
    // and answers with defaults.
    EXPECT_FALSE(ini.InitializeOrNew(path));
    EXPECT_EQ(ini.getSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("640")),
              QStringLiteral("640"));
    // The new name ends in a date and time the test cannot know, so the file is looked up by
    // pattern.
    const QStringList kept =
        QDir(QFileInfo(path).path()).entryList({QStringLiteral("Settings_frmFrame.xml.broken-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = QFileInfo(path).path() + QLatin1Char('/') + kept[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Settings_frmFrame\\.xml\\.broken-\\d{8}-\\d{6}$"))
                    .match(kept[0])
                    .hasMatch())
        << kept[0].toStdString();
    EXPECT_EQ(readAll(keptPath), broken);
    // The file was moved and not copied, and its place stays empty until the first write.
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("XMLIniFile::InitializeOrNew()")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'") + path + QStringLiteral("' does not load")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("loadXML - Failed")));
    EXPECT_TRUE(lines[0].contains(keptPath));
    ASSERT_EQ(scripted.requests.size(), 1u);
    EXPECT_EQ(scripted.requests[0].icon, PromptTypes::Icon::Exclamation);
    EXPECT_TRUE(scripted.requests[0].text.contains(path));
    EXPECT_TRUE(scripted.requests[0].text.contains(QStringLiteral("It is kept as '") + keptPath + QLatin1Char('\'')));
    // The message was expected, and TearDown fails on any request still in the list.
    scripted.requests.clear();

    EXPECT_TRUE(ini.writeSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), 480));
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Height")), QStringLiteral("480"));
    // The new document starts empty: the Width of the broken file is not carried over.
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("<default>"));
    // A file that loads is read as it is, and a missing one is no failure.
    XMLIniFile again;
    EXPECT_TRUE(again.InitializeOrNew(path));
    EXPECT_EQ(again.getSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), QString()),
              QStringLiteral("480"));
    QFile::remove(path);
    // The same object is initialised a second time, now on a missing file, which counts as success
    // and creates nothing.
    EXPECT_TRUE(again.InitializeOrNew(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Still the single line from the first load; the two good ones added none.
    EXPECT_EQ(logLines().size(), 1);
    EXPECT_EQ(readAll(keptPath), broken);
}

TEST_F(XMLIniFileTest, EveryGuardedMemberNamesItselfBeforeInitialize)
{
    XMLIniFile ini;
    const QString key = QStringLiteral("Width");
    // The expected sources are compared as they stand: the getter of Value reports itself with
    // brackets, the setter without.
    const std::pair<const char*, std::function<void()>> members[] = {
        {"XMLIniFile::getValue()", [&] { ini.getValue(key, QString()); }},
        {"XMLIniFile::getSectionValue()", [&] { ini.getSectionValue(key, key, QString()); }},
        {"XMLIniFile::WriteSectionValue()", [&] { ini.writeSectionValue(key, key, 1); }},
        {"XMLIniFile::WriteKey()", [&] { ini.writeKey(key, 1); }},
        {"XMLIniFile::Value()", [&] { ini.Value(key); }},
        {"XMLIniFile::Value", [&] { ini.setValue(key, 1); }},
        {"XMLIniFile::addSection", [&] { ini.addSection(key, true); }},
        {"XMLIniFile::XML()", [&] { ini.XML(); }},
    };
    for (const auto& [source, member] : members) {
        const AppError e = raisedBy(member);
        EXPECT_EQ(e.Number, -2147219992);
        EXPECT_EQ(e.Source, QString::fromUtf8(source));
    }
    // Unlike the members above, deleteKey returns false and logs. The single log line of this test
    // is its own, so the raising members write none.
    EXPECT_FALSE(ini.deleteKey(key));
    EXPECT_EQ(ini.LastError().Number, -2147219992);
    // Section() is not guarded and gives an empty string before Initialize.
    EXPECT_EQ(ini.Section(), QString());
    EXPECT_EQ(logLines().size(), 1);
}

TEST_F(XMLIniFileTest, ADocumentWithoutExactlyOneSectionsRootIsRefusedAtLoad)
{
    // Loaded, such a document would take writes into its existing sections and fail only when a
    // section is added, leaving the file partly rewritten.
    const struct {
        // Elements named Sections are counted at any depth: one nested inside a section makes 2.
        // In the last case the count is right, but the element is not the root, which is checked
        // separately.
        const char* xml;
        const char* description;
    } cases[] = {
        {"<Sections><Section name=\"Size\"><Sections/></Section></Sections>",
         "Invalid file format: Num Element of 'Sections' should be 1, but is 2"},
        {"<Settings/>", "Invalid file format: Num Element of 'Sections' should be 1, but is 0"},
        {"<Settings><Sections/></Settings>", "Invalid file format: the root element should be 'Sections'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        writeFile(path, c.xml);
        XMLIniFile ini;
        const AppError e = raisedBy([&] { ini.Initialize(path); });
        EXPECT_EQ(e.Number, -2147221504);
        EXPECT_EQ(e.Source, QStringLiteral("XMLIniFile::Initialize()"));
        EXPECT_EQ(e.Description,
                  QStringLiteral("-2147221504 - XMLIniFile::RootElement() - ") + QString::fromUtf8(c.description));
        // The refused document leaves the object uninitialised, so this write raises and the file
        // keeps its bytes.
        raisedBy([&] { ini.writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 2); });
        EXPECT_EQ(readAll(path), QByteArray(c.xml));
    }
}

TEST_F(XMLIniFileTest, DeepDocumentsAreRefusedAtLoadWithoutHarm)
{
    // Wraps the inner text in as many elements as asked for: nested("b", 2, "x") gives
    // <b><b>x</b></b>.
    const auto nested = [](const char* name, int levels, const QByteArray& inner) {
        QByteArray text;
        for (int i = 0; i < levels; ++i)
            text += QByteArray("<") + name + ">";
        text += inner;
        for (int i = 0; i < levels; ++i)
            text += QByteArray("</") + name + ">";
        return text;
    };
    // 60,000 levels inside a value once overran the stack of the reader; 20,000 beside the sections
    // made every save write hundreds of megabytes of indentation.
    const QByteArray documents[] = {
        "<Sections><Section name=\"Size\"><Width>" + nested("b", 60000, "640") + "</Width></Section></Sections>",
        "<Sections><Section name=\"Size\"><Width>640</Width></Section>" + nested("d", 20000, "") + "</Sections>",
        "<Sections><Section name=\"Size\"><Width>" + nested("b", 62, "640") + "</Width></Section></Sections>",
    };
    // The third document goes one level too deep: Sections, Section and Width plus 62 make 65. The
    // document after the loop reaches 64 twice, as 3 + 60 + 1 with the empty element inside the
    // value and as 1 + 63 beside the section, and it loads.
    for (const QByteArray& document : documents) {
        SCOPED_TRACE(document.size());
        writeFile(path, document);
        XMLIniFile ini;
        const AppError e = raisedBy([&] { ini.Initialize(path); });
        EXPECT_EQ(e.Description, QStringLiteral("-2147221504 - loadXML - Failed"));
        EXPECT_EQ(readAll(path), document);
    }

    // Markup within the format's reach reads as the value's whole text.
    writeFile(path, "<Sections><Section name=\"Size\"><Width>6" + nested("b", 60, "4<i/>") + "0</Width></Section>" +
                        nested("d", 63, "") + "</Sections>");
    // The text is put together in document order: 6 before the nested elements, 4 inside them and
    // 0 behind them.
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("640"));
    EXPECT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), 480));
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Height")), QStringLiteral("480"));
}

TEST_F(XMLIniFileTest, OnlyARegularFileIsReadAndNothingElseBlocksTheLoad)
{
    // A named pipe in the settings file's place once held the start for ever.
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    // Loads on a second thread, so that a load that blocks shows as a timeout and does not hang
    // the test run.
    auto load = std::async(std::launch::async, [&] {
        XMLIniFile ini;
        return raisedBy([&] { ini.Initialize(path); }).Description;
    });
    // A timeout is recorded without leaving the test, because the destructor of a future from
    // std::async waits for its thread and would block as long as the load does.
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the load waits on the pipe";
        // A writer that opens and closes at once lets the waiting reader go.
        const int writer = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        // Opening for writing without blocking succeeds only if a reader has the pipe open, so a
        // negative result means there is nothing to release.
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ(load.get(), QStringLiteral("-2147221504 - loadXML - Failed"));
    // The pipe has to go first, as the folder takes the same name.
    QFile::remove(path);

    // A folder in its place does not load either.
    ASSERT_TRUE(QDir().mkdir(path));
    XMLIniFile ini;
    EXPECT_EQ(raisedBy([&] { ini.Initialize(path); }).Description, QStringLiteral("-2147221504 - loadXML - Failed"));
    // The failed load neither removes nor replaces the folder.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(XMLIniFileTest, ADocumentThatIsNotTheUsersOwnFileIsNotReadAndIsKeptAside)
{
    const QByteArray good = "<Sections><Section name=\"Size\"><Width>1234</Width></Section></Sections>";
    TempDir outside;
    const QString target = QString::fromStdString(outside.file("dotfile.xml"));
    const struct {
        const char* what;
        // Puts the document in place and returns false if the case cannot be set up here, in which
        // case the loop skips it.
        std::function<bool()> plant;
    } cases[] = {
        {"a link to a document outside the folder",
         [&] {
             writeFile(target, good);
             return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
         }},
        {"another user's document",
         [&] {
             writeFile(path, good);
             // The user is checked first, so chown is not tried without root. The document written
             // just before stays behind then, and the loop removes it before going on.
             return ::geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), 12345, 12345) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.plant()) {
            std::cout << "only root can give a file away: not tried: " << c.what << std::endl;
            QFile::remove(path);
            continue;
        }
        scripted.answers.push_back(PromptTypes::Answer::Ok);
        XMLIniFile ini;
        EXPECT_FALSE(ini.InitializeOrNew(path));
        // The planted document holds 1234, so the default 640 shows that it was not read.
        EXPECT_EQ(ini.getSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), QStringLiteral("640")),
                  QStringLiteral("640"));
        EXPECT_EQ(scripted.requests.size(), 1u);
        scripted.requests.clear();
        EXPECT_TRUE(ini.writeSectionValue(QStringLiteral("Size"), QStringLiteral("Height"), 480));
        struct stat st {};
        // lstat looks at the entry itself; stat would follow a link and describe its target.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) << "written anew as the user's own";
        // Only the first case creates this file. Neither moving the link aside nor the write
        // afterwards may touch the document it points to.
        if (QFileInfo::exists(target)) {
            EXPECT_EQ(readAll(target), good);
        }
        // Clears the files kept aside, so that the next case starts with a clean folder.
        // QDir::System makes the listing include links whose target is gone.
        for (const QString& kept :
             QDir(dir.path()).entryList({QStringLiteral("Settings_frmFrame.xml.broken-*")}, QDir::System | QDir::Files))
            EXPECT_TRUE(QFile::remove(QString::fromStdString(dir.file(kept.toStdString()))));
        QFile::remove(path);
        QFile::remove(target);
    }
}

namespace {

// Bytes this process has read so far, from files and pipes alike.
std::uint64_t bytesRead()
{
    // The file holds lines such as "rchar: 1234". The key is read with its colon, and rchar counts
    // the bytes returned by read calls whether they came from the disk or from the cache.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t count = 0;
    while (io >> key >> count) {
        if (key == "rchar:")
            return count;
    }
    ADD_FAILURE() << "/proc/self/io tells no count of bytes read";
    return 0;
}

} // namespace

TEST_F(XMLIniFileTest, AFileFarLargerThanAnyDocumentIsRefusedWithoutBeingReadWhole)
{
    // A document just within the check's bound is read whole and loads.
    const QByteArray head = "<Sections><Section name=\"Size\"><Width>640</Width><Note>";
    // The filler between head and tail brings the file to exactly XmlCheck::MaxBytes, so the bound
    // itself is still accepted.
    const QByteArray tail = "</Note></Section></Sections>";
    writeFile(path, head + QByteArray(qsizetype(XmlCheck::MaxBytes) - head.size() - tail.size(), 'n') + tail);
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("640"));

    // A sparse file costs no disk: one of a gigabyte was read whole before the check refused it, and the start
    // waited 17 s.
    constexpr off_t kLarge = off_t{64} << 20;
    // Lengthens the good document to 64 MiB; the added part is a hole that reads as zero bytes.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), kLarge), 0);
    const std::uint64_t before = bytesRead();
    XMLIniFile ini;
    EXPECT_EQ(raisedBy([&] { ini.Initialize(path); }).Description, QStringLiteral("-2147221504 - loadXML - Failed"));
    // Twice the bound leaves room for a read up to the bound and for reading the counter itself,
    // while reading the whole file would add at least 64 MiB.
    EXPECT_LT(bytesRead() - before, 2 * XmlCheck::MaxBytes);
    // The refused file keeps its size, so it was neither cut nor replaced.
    EXPECT_EQ(QFileInfo(path).size(), kLarge);
}

TEST(XMLIniFileTextTest, OnlyCharactersOfXmlOneCanBeHeld)
{
    const struct {
        // Of the control characters below the blank, XML 1.0 allows only tab, line feed and
        // carriage return. Characters above U+FFFF are held as surrogate pairs, but half a pair is
        // not, and neither are U+FFFE and U+FFFF; U+E000 and U+FFFD are the nearest allowed ones.
        QString text;
        bool held;
    } cases[] = {
        {QStringLiteral("/srv/Music/Mötley Crüe"), true},
        {QStringLiteral("tab\tline\nreturn\r"), true},
        {QString::fromUcs4(U"note \U0001F3B5 and \U0010FFFF"), true},
        {QString(), true},
        {QStringLiteral("bell\x07"), false},
        {QString(QChar(0)), false},
        {QStringLiteral("a") + QChar(0xFFFE), false},
        {QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral("b"), false},
        {QStringLiteral("lone ") + QChar(0xD800), false},
        {QChar(0xDC00) + QStringLiteral(" lone"), false},
        {QStringLiteral("private ") + QChar(0xE000) + QChar(0xFFFD), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLIniFile::canHold(c.text), c.held) << c.text.toStdString();
}

TEST_F(XMLIniFileTest, ALoadedDocumentKeepsItsPrologAndHandEdits)
{
    // The bytes are ISO-8859-1 as declared: 0xF6 and 0xFC are the two umlauts. The literal is
    // split after \xfc because the following "e" would be read as another hex digit.
    writeFile(path, "<?xml version = '1.0' encoding='ISO-8859-1'?>\r\n<!--XML INI-File-->\r\n"
                    "<Sections>\r\n  <Section name=\"Size\">\r\n    <Width>640</Width>\r\n"
                    "    <Title><![CDATA[M\xf6tley]]><!-- note --><![CDATA[ Cr\xfc"
                    "e]]></Title>\r\n"
                    "    <Empty/>\r\n  </Section>\r\n  <Section name=\"Size\"><Width>1</Width></Section>\r\n"
                    "</Sections>\r\n");
    // Two sections share the name Size, and the first one answers; the second would give 1.
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("640"));
    // The title lies in two CDATA sections with a comment between them; both are joined and the
    // comment is left out.
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Title")), QStringLiteral("Mötley Crüe"));
    // An empty element is a stored empty value, so the fallback does not appear.
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Empty")), QString());

    EXPECT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Title"), QStringLiteral("Ünö")));
    const QByteArray bytes = readAll(path);
    // The declaration is written without the old encoding, which would be wrong for the UTF-8
    // bytes that follow; the comment from the loaded file stays.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\n<!--XML INI-File-->\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<![CDATA[\xc3\x9cn\xc3\xb6]]>")) << "saved as UTF-8";
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Title")), QStringLiteral("Ünö"));
}

TEST_F(XMLIniFileTest, AnUnwritableFileFailsTheWriteAndKeepsItsContent)
{
    ASSERT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 1));
    const QByteArray before = readAll(path);
    // Takes the right to write from the file but not from its folder. Renaming a new file over the
    // old one needs only rights on the folder, so such a save would pass unless the file's own
    // permissions count.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    auto ini = open();
    EXPECT_FALSE(ini->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 2));
    EXPECT_EQ(ini->LastError().Number, 70);
    EXPECT_TRUE(ini->LastError().Description.endsWith(QStringLiteral("Permission denied")));
    EXPECT_EQ(readAll(path), before);

    // A folder that does not exist cannot take the file either.
    XMLIniFile elsewhere;
    // A missing file is no error on loading, even in a missing folder, so the failure comes only
    // with the write.
    ASSERT_TRUE(elsewhere.Initialize(QString::fromStdString(dir.file("missing/Settings_x.xml"))));
    EXPECT_FALSE(elsewhere.writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 2));
    // One line for each of the two failed writes.
    EXPECT_EQ(logLines().size(), 2);

    // The raising form carries the same failure to its caller.
    try {
        // This form raises instead of returning false, and LastError is filled in the same way, so
        // both can be compared.
        ini->writeOrRaise(QStringLiteral("Size"), QStringLiteral("Width"), 3);
        ADD_FAILURE() << "the write was not refused";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number, 70);
        EXPECT_EQ(error.Source, ini->LastError().Source);
        EXPECT_EQ(error.Description, ini->LastError().Description);
    }
    EXPECT_EQ(readAll(path), before);
}

TEST_F(XMLIniFileTest, SavingKeepsTheFilesPermissions)
{
    ASSERT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 1));
    namespace fs = std::filesystem;
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // Narrowed after the first save, since a save that makes a new file would give it default
    // permissions and could open the settings to other users.
    fs::permissions(path.toStdString(), ownerOnly);
    ASSERT_TRUE(open()->writeSectionValue(QStringLiteral("Size"), QStringLiteral("Width"), 2));
    EXPECT_EQ(fs::status(path.toStdString()).permissions(), ownerOnly);
    EXPECT_EQ(read(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("2"));
}

TEST_F(XMLIniFileTest, AnInvalidNameFailsALookupWithoutHarm)
{
    // Starts as false here, because this lookup has to set it to true.
    bool failed = false;
    auto ini = open();
    // A name that XML does not allow is a failure, unlike an empty or missing one: the default
    // still comes back, but the flag is set and a line is logged.
    EXPECT_EQ(ini->getSectionValue(QStringLiteral("Size"), QStringLiteral("bad key"), QStringLiteral("d"), &failed),
              QStringLiteral("d"));
    EXPECT_TRUE(failed);
    EXPECT_EQ(ini->LastError().Source, QStringLiteral("XMLIniFile::getSectionValue()"));
    EXPECT_EQ(logLines().size(), 1);
}
