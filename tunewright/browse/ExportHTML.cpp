/*
 * Builds a German-language file listing as one HTML string and saves it. Create must bind a list
 * first; HTML() then reads the column headers and rows afresh, and WriteFile encodes that same
 * string and hands it to the safe save. Fixed markup goes in as it stands, while titles, dates,
 * the folder and cell texts pass through the escaping helpers on the way.
 */
#include "browse/ExportHTML.h"

#include "browse/ListViewItem.h"
#include "core/AppError.h"
#include "core/AppVersion.h"
#include "core/StringBuilder.h"
#include "platform/SafeSave.h"

#include <QDate>
#include <QLocale>

namespace {

constexpr int32_t PathFileAccessError = 75;

const QString CRLF = QStringLiteral("\r\n");

// The charset declaration comes first so a browser sees it within the first 1024 bytes.
const QString HeadTemplate = QStringLiteral(
    "<head><meta charset=\"utf-8\"><meta name=\"GENERATOR\" content=\"$CONTENT$\"><title>$TITLE$ - "
    "Dateiliste</title><style><!--h1        { font-family: Verdana; font-size: 14pt }body        { "
    "font-family: Verdana; font-size: 8pt }table        { font-family: Verdana; font-size: 9pt }a {color: "
    "#0033FF; text-decoration: none}a:hover {color: #FF0033; text-decoration: none}--></style></head>");

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Sub-items keep the list's old look: "<Undefined>" reads "(Undefined)".
QString escapedCell(QString text)
{
    // The brackets must be swapped before escaping: afterwards they would already be "&lt;" and
    // "&gt;", and nothing would be left to replace.
    text.replace(QLatin1Char('<'), QLatin1Char('(')).replace(QLatin1Char('>'), QLatin1Char(')'));
    return escaped(text);
}

} // namespace

// The other texts stay null, which HTML() takes as "not set".
ExportHTML::ExportHTML() : m_path(QStringLiteral("--")) {}

void ExportHTML::Create(ListView* list)
{
    m_list = list;
}

QString ExportHTML::HTML() const
{
    // The pointer is a QPointer, so this catches a list destroyed since Create as well as one
    // never bound.
    if (!m_list)
        raiseObjectNotSet(QStringLiteral("ExportHTML"));

    // Tests for null, not empty: a title set to "" stays blank, and only an unset one falls back
    // to the application's. Escaped once here, it is reused in the head, the heading and the
    // footer.
    const QString title = escaped(m_title.isNull() ? AppVersion::FileDescription() : m_title);
    const QString copyright = escaped(m_copyright.isNull() ? AppVersion::LegalCopyright() : m_copyright);
    const QString date = escaped(
        m_dateText.isNull() ? QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) : m_dateText);

    StringBuilder page;
    page.Append(QStringLiteral("<html>"));
    QString head = HeadTemplate;
    head.replace(QStringLiteral("$CONTENT$"), title + QStringLiteral(" - ") + copyright);
    head.replace(QStringLiteral("$TITLE$"), title);
    page.Append(head);

    page.Append(QStringLiteral("<body><h1>")).Append(title).Append(QStringLiteral(" - Dateiliste</h1>"));
    page.Append(QStringLiteral("erstellt am ")).Append(date);
    page.Append(QStringLiteral("<br>Verzeichnis: ")).Append(escaped(m_path)).Append(QStringLiteral("<br><br>"));

    page.Append(QStringLiteral("<table border=\"0\" width=\"100%\"><tr bgcolor=\"#aaaaaa\">"));
    const int columns = m_list->columnHeaderCount();
    for (int column = 1; column <= columns; ++column)
        page.Append(QStringLiteral("<td><b>"))
            .Append(escaped(m_list->columnHeaderText(column)))
            .Append(QStringLiteral("</b></td>"));

    const int rows = m_list->count();
    for (int index = 1; index <= rows; ++index) {
        const ListViewItem* row = m_list->row(index);
        page.Append(index % 2 == 1 ? QStringLiteral("<tr bgcolor=#eeeeee>") : QStringLiteral("<tr bgcolor=#dddddd>"));
        page.Append(CRLF);
        page.Append(QStringLiteral("<td>")).Append(escaped(row->text(0))).Append(QStringLiteral("</td>")).Append(CRLF);
        // Headers count from 1 but cells from 0: with three columns the headers are 1 to 3, and
        // the cells are text(0) followed by sub-items 1 and 2.
        for (int sub = 1; sub < columns; ++sub)
            page.Append(QStringLiteral("<td>"))
                .Append(escapedCell(ListView::subItem(row, sub)))
                .Append(QStringLiteral("</td>"))
                .Append(CRLF);
        page.Append(QStringLiteral("</tr>")).Append(CRLF).Append(CRLF);
    }

    page.Append(QStringLiteral("</table><br><br>")).Append(title);
    page.Append(QStringLiteral(" - <b>DAS</b> Programm zum einfachen "));
    page.Append(QStringLiteral("Bearbeiten der Titelinformationen von MP3-Dateien."));
    page.Append(m_contactLine);
    page.Append(QStringLiteral("</body></html>"));
    return page.ToString();
}

void ExportHTML::WriteFile(const QString& fileName) const
{
    // The page is complete before the save starts, so an error raised in HTML() leaves the target
    // file untouched. UTF-8 must match the charset declared in the head.
    const SafeSave::Result saved = SafeSave::write(fileName, HTML().toUtf8());
    if (!saved)
        raiseError(PathFileAccessError, QStringLiteral("ExportHTML"),
                   QStringLiteral("Path/File access error: ") + fileName + QStringLiteral(" (") + saved.message +
                       QStringLiteral(")"));
}
