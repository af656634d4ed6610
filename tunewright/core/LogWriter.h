#pragma once

#include "core/cError.h"

#include <QString>

// Appends one dated line to a log file; the file is opened and closed for every line.
class LogWriter {
public:
    // Full path of the log file.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Appends "<date> <time> - <text>" and CR LF; False on failure, with the reason in LastError(). Only a regular
    // file of the user's own is written, never through a link (OwnFile): anything else under the name is refused.
    bool WriteLog(const QString& text);
    // Why the last WriteLog refused what stands under the name (not the user's own file); empty when it did not.
    QString Refusal() const { return m_refusal; }

    // The record of the last failure of WriteLog.
    const cError& LastError() const { return m_lastError; }

private:
    QString m_fileName;
    cError m_lastError;
    QString m_refusal;
};
