#pragma once

#include "browse/ListView.h"

#include <QPointer>
#include <QString>

// Turns the rows of a report list into one HTML page (UTF-8): heading, export date, folder, a table
// with one row per list row, and a footer. Every text taken from the list or the caller is escaped.
class ExportHTML {
public:
    ExportHTML();

    // The list to export (not owned).
    void Create(ListView* list);

    // The whole page, built anew from the list's current rows at every call.
    QString HTML() const;

    // The folder named on the page; "--" until set.
    QString Path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // Writes HTML() as UTF-8 through the safe save; raises an AppError when
    // the file cannot be written, leaving an existing file as it was.
    void WriteFile(const QString& fileName) const;

    // The footer's contact line, inserted as it is (the program's own markup, never file text).
    void setContactLine(const QString& html) { m_contactLine = html; }
    // Fixed values in place of the application's title, its copyright and today's date; for tests.
    void setTitle(const QString& title) { m_title = title; }
    void setCopyright(const QString& copyright) { m_copyright = copyright; }
    void setDateText(const QString& date) { m_dateText = date; }

private:
    QPointer<ListView> m_list;
    QString m_path;
    QString m_contactLine;
    QString m_title;
    QString m_copyright;
    QString m_dateText;
};
