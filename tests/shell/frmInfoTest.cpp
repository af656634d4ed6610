/*
 * Checks the information window: the rows it fills in, the text it copies and the ways it closes.
 * Fixed system facts, and in two of the window tests a made-up component table, go in through the
 * constructor. The tests then read the tree widget back as plain rows and compare them with known
 * strings. The component row test passes only the facts, so its answers come from the libraries
 * really linked. The closing test goes through the static entry point and lets a scripted prompt
 * handle each dialog.
 */
#include "shell/frmInfo.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "core/AppVersion.h"
#include "shell/ComponentTable.h"
#include "shell/LinkedComponentTable.h"
#include "shell/SystemFacts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Fixed machine data in raw form, so the tests also cover the parsing: the release "6.1.0" has to
// come out as major 6, minor 1 and build 0.
struct FakeFacts : SystemFacts {
    QString kernelName() const override { return "Linux"; }
    QString kernelRelease() const override { return "6.1.0"; }
    QString distribution() const override { return "Debian GNU/Linux 12 (bookworm)"; }
    QString computerName() const override { return "studio"; }
    QString userName() const override { return "ann"; }
    // Four rows come from this text: family 5 gives CPU type "586" and level "Intel Pentium",
    // model and stepping give "Model 2, Stepping 1", and 133.0 gives the speed "133".
    QString cpuInfo() const override { return "cpu family\t: 5\nmodel\t: 2\nstepping\t: 1\ncpu MHz\t: 133.0\n"; }
    int32_t onlineProcessors() const override { return 1; }
    // Left empty so that the "cpu MHz" line above is the only source for the speed row.
    QString maxFrequencyKHz() const override { return {}; }
};

// A library file whose version block says 8.00.0000, while the library would report 8.0.0 itself.
struct FakeTable : ComponentTable {
    // Has to stay declared before library, whose initializer calls dir.file(); members are
    // initialized in declaration order.
    TempDir dir;
    QString library = QString::fromStdString(dir.file("libfennick.so.8"));
    FakeTable()
    {
        QFile file(library);
        if (file.open(QIODevice::WriteOnly)) {
            // The literal is split because "E" is a hex digit and would otherwise be read as part
            // of the \x7f escape. The two pieces make 12 bytes, so the UTF-16 text after them
            // starts at an even offset.
            file.write("\x7f"
                       "ELF padding");
            // Each empty entry stands for one zero UTF-16 unit. The texts are written without a
            // terminator, so the empty entry after each one ends it; the second one after
            // "FileVersion" puts a further zero unit before the value.
            for (const char* text : {"VS_VERSION_INFO", "", "FileVersion", "", "", "8.00.0000", ""}) {
                const QString unit = QString::fromLatin1(text);
                file.write(reinterpret_cast<const char*>(unit.utf16()), unit.size() * 2);
                if (*text)
                    continue;
                // The length is given explicitly, since the overload without it stops at the first
                // zero byte and would write nothing.
                file.write("\0\0", 2);
            }
        }
    }
    ComponentFacts find(const QString& id) const override
    {
        // The only id this table knows. For others the default facts are returned, which the
        // window shows as "False" with an empty version and location.
        if (id == "Fennick.FileHandler")
            return {true, "8.0.0", library};
        return {};
    }
};

struct Row {
    QString property, value, location;
    bool bold;
};

// Copies the tree's top-level items into plain values in display order. The bold flag is taken
// from the first column's font alone. The window must contain a tree named lvwInfo.
std::vector<Row> rowsOf(frmInfo& window)
{
    auto* list = window.findChild<QTreeWidget*>("lvwInfo");
    std::vector<Row> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto* item = list->topLevelItem(i);
        rows.push_back({item->text(0), item->text(1), item->text(2), item->font(0).bold()});
    }
    return rows;
}

// The default argument is evaluated on each call, so a window made without a table gets its own
// FakeTable and library file. A test that needs the file's path passes its own table and keeps a
// reference to it.
std::unique_ptr<frmInfo> makeWindow(std::shared_ptr<FakeTable> table = std::make_shared<FakeTable>())
{
    return std::make_unique<frmInfo>(nullptr, std::make_shared<FakeFacts>(), std::move(table));
}

TEST(frmInfoTest, OwnRowsComeFirstThenTheCallersRows)
{
    const auto table = std::make_shared<FakeTable>();
    auto window = makeWindow(table);
    EXPECT_EQ(window->windowTitle(), "Information");
    // Presence and version are separate steps: Add() writes one row with the answer, then
    // addItem() writes one "File Version" row for the same id.
    window->Add("Fennick Reader/Writer", window->IsAppPresent("Fennick.FileHandler", "") ? "True" : "False", true, "");
    window->addItem("Fennick.FileHandler");
    window->Add("Cordwell DLL", window->IsAppPresent("Cordwell.API", "") ? "True" : "False", true, "");
    window->addItem("Cordwell.API");

    const auto rows = rowsOf(*window);
    // 17 rows of the window's own (0 to 16) plus two for each of the two components.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0].property, "- General ---");
    EXPECT_EQ(rows[0].value, "-");
    EXPECT_TRUE(rows[0].bold);
    EXPECT_EQ(rows[1].value, "Linux version: 6.1 Build : 0 Debian GNU/Linux 12 (bookworm)");
    EXPECT_FALSE(rows[1].bold);
    const std::vector<std::pair<QString, QString>> general{{"OS Version", "Linux"},
                                                           {"OS Major Version", "6"},
                                                           {"OS Minor Version", "1"},
                                                           {"OS Build Number", "0"},
                                                           {"OS CSDVersion", "Debian GNU/Linux 12 (bookworm)"},
                                                           {"CPU Type", "586"},
                                                           {"Number of CPUs", "1"},
                                                           {"CPU Level", "Intel Pentium"},
                                                           {"CPU Revision", "Model 2, Stepping 1"},
                                                           {"CPU Speed (Approx)", "133"},
                                                           {"Computer Name", "studio"},
                                                           {"User Name", "ann"}};
    // The pairs start at row 2, after the heading and the OS summary; the twelve of them fill rows
    // 2 to 13.
    for (size_t i = 0; i < general.size(); ++i) {
        EXPECT_EQ(rows[i + 2].property, general[i].first);
        EXPECT_EQ(rows[i + 2].value, general[i].second);
    }
    EXPECT_EQ(rows[14].property, "Network Library");
    // Only the start is compared; what follows the dash is left open.
    EXPECT_TRUE(rows[14].value.startsWith("Qt Network " + QString(qVersion()) + " - "));
    EXPECT_EQ(rows[15].property, "- Applikation '" + AppVersion::FileDescription() + "'---");
    EXPECT_TRUE(rows[15].bold);
    EXPECT_EQ(rows[16].property, "File Version");
    EXPECT_EQ(rows[16].value, "1.5.1");
    EXPECT_EQ(rows[16].location, QCoreApplication::applicationFilePath());

    EXPECT_EQ(rows[17].value, "True");
    EXPECT_TRUE(rows[17].bold);
    EXPECT_EQ(rows[18].property, "File Version");
    EXPECT_EQ(rows[18].value, "8.00.0000"); // read from the file, not the library's own answer
    EXPECT_EQ(rows[18].location, table->library);
    EXPECT_EQ(rows[19].value, "False");
    EXPECT_EQ(rows[20].property, "File Version");
    // An absent component still gets its version row, so the rows stay in pairs.
    EXPECT_EQ(rows[20].value, "");
    EXPECT_EQ(rows[20].location, "");
}

TEST(frmInfoTest, CopyPutsTheTableOnTheClipboardAsTabSeparatedLines)
{
    auto window = makeWindow();
    window->Add("X", "y", false, "/z");
    // Cleared first, so text left from earlier cannot satisfy the checks below.
    QApplication::clipboard()->clear();
    QTest::mouseClick(window->findChild<QPushButton*>("cmdCopyToClipboard"), Qt::LeftButton);
    const QString text = QApplication::clipboard()->text();
    // A tab follows every cell, the last one included. The heading row has an empty location and
    // therefore ends in two tabs.
    EXPECT_TRUE(text.startsWith("Property\tValue\tLocation\t\r\n- General ---\t-\t\t\r\nOS\tLinux version: "));
    EXPECT_TRUE(text.endsWith("\r\nX\ty\t/z\t\r\n"));
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.size(), 20); // header, 17 own rows, one added, and the empty rest after the last CR LF
    // Stops one short because the last piece is the empty rest, which has no tab.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('\t')) << lines[i].toStdString();
}

TEST(frmInfoTest, TheMainWindowsComponentRowsAskTheLinkedLibraries)
{
    // No table is passed, so the window falls back on the linked libraries.
    frmInfo window(nullptr, std::make_shared<FakeFacts>());
    window.addComponentRows();
    const auto rows = rowsOf(window);
    // 17 own rows, a name and version pair for each of seven components, and two closing widget
    // rows: 33.
    ASSERT_EQ(rows.size(), 17u + 7 * 2 + 2);
    const QStringList labels{"Fennick Reader/Writer",      "Qt Core Library",      "Cordwell DLL",         "Glidepane",
                             "Folder Dialog (Qt Widgets)", "XML Parser (pugixml)", "HTML Parser (libxml2)"};
    // Component i has its name at row 17 + 2i and its version at 18 + 2i. Qt Core is i = 1, so
    // rows 19 and 20; the HTML parser is i = 6, so rows 29 and 30.
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(rows[17 + 2 * i].property, labels[i]);
        EXPECT_TRUE(rows[17 + 2 * i].bold);
        EXPECT_EQ(rows[18 + 2 * i].property, "File Version");
    }
    // Qt Core is linked: its row names the loaded file.
    EXPECT_EQ(rows[19].value, "True");
    // Qt's file carries no version block: the library's own answer stands in.
    EXPECT_EQ(rows[20].value, QString(qVersion()));
    EXPECT_TRUE(rows[20].location.contains("libQt6Core")) << rows[20].location.toStdString();
    // So is the player remote library.
    EXPECT_EQ(rows[21].value, "True");
    EXPECT_EQ(rows[22].value, "1.00.0000");
    EXPECT_TRUE(rows[22].location.contains("libcordwell.so")) << rows[22].location.toStdString();
    EXPECT_EQ(rows[29].value, "True");
    EXPECT_TRUE(rows[30].location.contains("libxml2")) << rows[30].location.toStdString();
    EXPECT_EQ(rows[30].value.count('.'), 2) << rows[30].value.toStdString();
    // Neither do the other outside libraries: each row shows the version the library reports.
    EXPECT_EQ(rows[26].value, QLibraryInfo::version().toString());
    // The macro packs the version as major * 1000 + minor * 10 + patch. A value of 1140 gives 1140
    // / 1000 = 1 and 140 / 10 = 14, hence "1.14"; the patch digit is dropped.
    EXPECT_EQ(rows[28].value, QStringLiteral("%1.%2").arg(PUGIXML_VERSION / 1000).arg(PUGIXML_VERSION % 1000 / 10));
    EXPECT_EQ(rows[31].property, "Widget Library");
    EXPECT_EQ(rows[32].property, "Qt Widgets");
    EXPECT_EQ(rows[32].value.count('.'), 2);
}

TEST(frmInfoTest, OkAndEscCloseAndEveryShowingStartsAfresh)
{
    ScriptedPrompt scripted;
    for (const bool viaEsc : {false, true}) {
        scripted.dialogs.push_back([viaEsc](QDialog& dialog) {
            auto* window = qobject_cast<frmInfo*>(&dialog);
            EXPECT_TRUE(window);
            // The same 33 rows are expected on the second pass; rows carried over from the first
            // showing would raise the count.
            EXPECT_EQ(window->findChild<QTreeWidget*>("lvwInfo")->topLevelItemCount(), 17 + 7 * 2 + 2);
            // The dialog has to be visible first, or the check that it is hidden afterwards would
            // pass without anything having closed it.
            dialog.show();
            if (viaEsc)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        frmInfo::ShowInformation(nullptr);
    }
    EXPECT_EQ(scripted.dialogNames, (QStringList{"frmInfo", "frmInfo"}));
    EXPECT_TRUE(scripted.unexpected.isEmpty());
}

TEST(LinkedComponentTableTest, UnknownIdsAreAbsent)
{
    const LinkedComponentTable table;
    const ComponentFacts none = table.find("WScript.Shell.1");
    EXPECT_FALSE(none.present);
    EXPECT_TRUE(none.version.isEmpty());
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_TRUE(table.find("Scripting.FileSystemObject").present); // the tag editor window's id
    // A null address yields an empty path instead of a failure.
    EXPECT_EQ(LinkedComponentTable::libraryPath(nullptr), "");
}

} // namespace
