/*
 * Builds small list views, exports them through ExportHTML and compares the page with expected
 * text, both in memory and as written to disk. Each test lets a QWidget own the list, and the page
 * object reads that list whenever HTML() is called, so the owner is declared first and outlives
 * the page. Simple pages are compared as whole strings or fragments. The test with markup in its
 * cells parses the written file with libxml2 instead, to check what a reader of the page would
 * see. The last tests cover overwriting, a blocked target and a full disk.
 */
#include "FullFileSystem.h"
#include "TempDir.h"

#include "RaisedError.h"
#include "browse/ExportHTML.h"
#include "browse/ListViewItem.h"
#include "core/AppError.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <memory>

namespace {

// The first text becomes the item's own text and the rest become sub-items counted from 1. An
// empty list still adds a row, with empty text, because value(0) tolerates a missing element.
void addRow(ListView* list, const QStringList& texts)
{
    ListViewItem* row = list->addItem(QString(), texts.value(0));
    for (int sub = 1; sub < texts.size(); ++sub)
        ListView::setSubItem(row, sub, texts[sub]);
}

// The returned list is a child of owner, which deletes it; callers must not delete it or use it
// after owner is gone.
ListView* listWith(QWidget* owner, const QStringList& headers, const QList<QStringList>& rows)
{
    auto* list = new ListView(owner);
    for (const QString& header : headers)
        list->addColumnHeader(header);
    for (const QStringList& row : rows)
        addRow(list, row);
    return list;
}

ExportHTML exportOf(ListView* list)
{
    ExportHTML page;
    page.Create(list);
    page.setTitle(QStringLiteral("T"));
    page.setCopyright(QStringLiteral("C"));
    page.setDateText(QStringLiteral("01.02.03"));
    return page;
}

const QString Head = QStringLiteral(
    "<html><head><meta charset=\"utf-8\"><meta name=\"GENERATOR\" content=\"T - C\"><title>T - Dateiliste</title>"
    "<style><!--h1        { font-family: Verdana; font-size: 14pt }body        { font-family: Verdana; font-size: "
    "8pt }table        { font-family: Verdana; font-size: 9pt }a {color: #0033FF; text-decoration: none}a:hover "
    "{color: #FF0033; text-decoration: none}--></style></head>");
// Stops inside the header row, so each test appends its own header cells and then the rows.
const QString Body = QStringLiteral("<body><h1>T - Dateiliste</h1>erstellt am 01.02.03<br>Verzeichnis: --<br><br>"
                                    "<table border=\"0\" width=\"100%\"><tr bgcolor=\"#aaaaaa\">");
const QString Footer = QStringLiteral("</table><br><br>T - <b>DAS</b> Programm zum einfachen Bearbeiten der "
                                      "Titelinformationen von MP3-Dateien.</body></html>");

TEST(ExportHTML, WholePageOfOneRow)
{
    QWidget owner;
    ExportHTML page = exportOf(listWith(&owner, {"H1", "H2"}, {{"Y", "Song"}}));
    EXPECT_EQ(page.HTML(), Head + Body +
                               QStringLiteral("<td><b>H1</b></td><td><b>H2</b></td>"
                                              "<tr bgcolor=#eeeeee>\r\n<td>Y</td>\r\n<td>Song</td>\r\n</tr>\r\n\r\n") +
                               Footer);
}

// With no items, the header cells are followed directly by the closing table tag in Footer.
TEST(ExportHTML, EmptyListGoesStraightToTheFooter)
{
    QWidget owner;
    ExportHTML page = exportOf(listWith(&owner, {"H1"}, {}));
    EXPECT_EQ(page.HTML(), Head + Body + QStringLiteral("<td><b>H1</b></td>") + Footer);
}

TEST(ExportHTML, RowsAlternateColoursAndASingleColumnGivesOneCell)
{
    QWidget owner;
    ExportHTML page = exportOf(listWith(&owner, {"Only"}, {{"a"}, {"b"}, {"c"}}));
    const QString html = page.HTML();
    // The header row writes its colour in quotes, so this unquoted pattern first matches at the
    // first data row.
    const QString rows = html.mid(html.indexOf(QStringLiteral("<tr bgcolor=#")));
    EXPECT_TRUE(rows.startsWith(QStringLiteral("<tr bgcolor=#eeeeee>\r\n<td>a</td>\r\n</tr>\r\n\r\n"
                                               "<tr bgcolor=#dddddd>\r\n<td>b</td>\r\n</tr>\r\n\r\n"
                                               "<tr bgcolor=#eeeeee>\r\n<td>c</td>\r\n</tr>\r\n\r\n</table>")))
        << rows.toStdString();
}

// The first column turns angle brackets into entities, while later columns turn them into
// parentheses: "<x>" gives "&lt;x&gt;" but "a<b>&c" gives "a(b)&amp;c". Text that already looks
// like an entity is escaped again, so "&amp;" becomes "&amp;amp;" and displays as typed.
TEST(ExportHTML, InsertedTextsAreEscaped)
{
    struct Cell {
        QString first;
        QString sub;
        QString firstOut;
        QString subOut;
    };
    const QList<Cell> cells = {
        {"Y", "a<b>&c", "Y", "a(b)&amp;c"},
        {"N", "<Undefined>", "N", "(Undefined)"},
        {"N", "R&B", "N", "R&amp;B"},
        {"<x>", "say \"hi\"", "&lt;x&gt;", "say &quot;hi&quot;"},
        {"&amp;", "&copy", "&amp;amp;", "&amp;copy"},
    };
    QWidget owner;
    QList<QStringList> rows;
    for (const Cell& cell : cells)
        rows.append({cell.first, cell.sub});
    ExportHTML page = exportOf(listWith(&owner, {"<H>", "A&B"}, rows));
    page.setPath(QStringLiteral("/m/<x>"));
    page.setTitle(QStringLiteral("T\"&"));
    const QString html = page.HTML();

    for (const Cell& cell : cells)
        EXPECT_TRUE(html.contains(QStringLiteral("<td>%1</td>\r\n<td>%2</td>").arg(cell.firstOut, cell.subOut)))
            << cell.sub.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td><b>&lt;H&gt;</b></td><td><b>A&amp;B</b></td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<br>Verzeichnis: /m/&lt;x&gt;<br>")));
    // The title also lands inside a quoted attribute, where a bare quote would end the value
    // early.
    EXPECT_TRUE(html.contains(QStringLiteral("content=\"T&quot;&amp; - C\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>T&quot;&amp; - Dateiliste</title>")));
}

TEST(ExportHTML, PathDefaultsToDashes)
{
    ExportHTML page;
    EXPECT_EQ(page.Path(), QStringLiteral("--"));
    // Without a list from Create there is nothing to export, and HTML() throws rather than
    // returning an empty page.
    EXPECT_THROW(static_cast<void>(page.HTML()), AppError);
}

// The page keeps no copy of the rows: one added after Create and after an earlier HTML() call
// still appears, as second row in the second colour.
TEST(ExportHTML, EveryReadReflectsTheCurrentRows)
{
    QWidget owner;
    ListView* list = listWith(&owner, {"H1", "H2"}, {{"Y", "one"}});
    ExportHTML page = exportOf(list);
    EXPECT_FALSE(page.HTML().contains(QStringLiteral("two")));
    addRow(list, {"N", "two"});
    EXPECT_TRUE(page.HTML().contains(QStringLiteral("<tr bgcolor=#dddddd>\r\n<td>N</td>\r\n<td>two</td>")));
}

using HtmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Walks siblings in the loop and children by recursion, appending matches in document order; the
// cell comparison relies on that order. The pointers belong to the document and are valid only
// while it lives.
void collect(xmlNode* node, const char* name, std::vector<xmlNode*>& found)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0)
            found.push_back(node);
        collect(node->children, name, found);
    }
}

QString textOf(xmlNode* node)
{
    // libxml2 returns an allocated UTF-8 copy with entities resolved, so it is freed once QString
    // has its own copy.
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

TEST(ExportHTML, HostileTagTextReadsLiterallyInTheWrittenPage)
{
    // Used both as a cell and in the path, so either place could produce a real script element if
    // left unescaped.
    const QString script = QStringLiteral("<script>alert(1)</script>");
    QWidget owner;
    ExportHTML page = exportOf(
        listWith(&owner, {"Title", "Artist", "Genre"},
                 {{script, "Motörhead", "<Undefined>"}, {"\"quoted\" & <b>bold</b>", "Café \"&amp;\"", "R&B"}}));
    page.setPath(QStringLiteral("/m/") + script);
    TempDir dir;
    const QString file = QString::fromStdString(dir.file("list.html"));
    page.WriteFile(file);

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("Mot\xC3\xB6rhead"));
    // HTML parsers look for a charset declaration in the first 1024 bytes.
    EXPECT_TRUE(bytes.left(1024).contains("<meta charset=\"utf-8\">"));

    // No encoding given: the parser must find the charset in the page itself.
    HtmlDoc doc(htmlReadMemory(bytes.constData(), int(bytes.size()), "list.html", nullptr,
                               HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
                &xmlFreeDoc);
    ASSERT_TRUE(doc);
    xmlNode* root = xmlDocGetRootElement(doc.get());

    std::vector<xmlNode*> scripts, bolds, cells;
    collect(root, "script", scripts);
    collect(root, "b", bolds);
    collect(root, "td", cells);
    EXPECT_TRUE(scripts.empty());
    // Only the page's own bold headers and footer word.
    EXPECT_EQ(bolds.size(), 4u);

    QStringList texts;
    for (xmlNode* cell : cells)
        texts << textOf(cell).trimmed();
    EXPECT_EQ(texts, (QStringList{"Title", "Artist", "Genre", script, "Motörhead", "(Undefined)",
                                  "\"quoted\" & <b>bold</b>", "Café \"&amp;\"", "R&B"}));
    EXPECT_TRUE(textOf(root).contains(QStringLiteral("Verzeichnis: /m/") + script));
}

TEST(ExportHTML, WriteReplacesTheFileWhole)
{
    QWidget owner;
    ExportHTML page = exportOf(listWith(&owner, {"H"}, {{"Y"}}));
    TempDir dir;
    const QString file = QString::fromStdString(dir.file("list.html"));
    {
        // The old content is far longer than the new page, so writing over it without truncating
        // would leave a tail of x and fail the comparison. The block closes the file before the
        // export.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    page.WriteFile(file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), page.HTML().toUtf8());

    // A folder where the file should go: the write fails and the folder stays.
    const QString blocked = QString::fromStdString(dir.file("blocked.html"));
    std::filesystem::create_directory(blocked.toStdString());
    EXPECT_THROW(page.WriteFile(blocked), AppError);
    EXPECT_TRUE(std::filesystem::is_directory(blocked.toStdString()));
    // Just list.html and the blocked folder remain, so the failed write left no temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(ExportHTML, AFullDiskFailsTheWriteAndKeepsTheOldPage)
{
    QWidget owner;
    ExportHTML page = exportOf(listWith(&owner, {"H"}, {{"Y"}}));
    FullFileSystem disk;
    const QString file = QString::fromStdString(disk.file("list.html"));
    page.WriteFile(file);
    const QByteArray before = page.HTML().toUtf8();
    // Changes the page after its first write, so that the old and new contents differ and the
    // final comparison can tell which one is on disk.
    page.setPath(QStringLiteral("/srv/Music"));
    disk.fill();
    const AppError error = raisedBy([&] { page.WriteFile(file); });
    EXPECT_EQ(error.Number, 75);
    EXPECT_TRUE(error.Description.startsWith(QStringLiteral("Path/File access error: ") + file));
    disk.release();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    // A single entry shows that no partial file stayed beside the old page.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 1);
}

} // namespace
