#pragma once

#include <QString>
#include <QStringList>
#include <exception>

class QWidget;

// While one lives, a settings document that cannot be written does not fail its writer: the failure is
// logged and the document noted. At the program's end every page writes its own document, and a folder the
// user may not write would otherwise give one message per page; the report tells them all in one.
class SettingsWriteReport {
public:
    SettingsWriteReport();
    ~SettingsWriteReport();
    SettingsWriteReport(const SettingsWriteReport&) = delete;
    SettingsWriteReport& operator=(const SettingsWriteReport&) = delete;

    // The failed write of the document `file`: logged and noted when a report lives, then true; false
    // (nothing done) when none lives, and the writer fails as always.
    static bool take(const QString& file, std::exception_ptr failure);

    // One message through the prompt seam naming each folder and the documents not written in it; nothing
    // when every document was written.
    void tell(QWidget* owner = nullptr) const;

private:
    QStringList m_files; // in the order they first failed
    SettingsWriteReport* m_outer = nullptr;
};
