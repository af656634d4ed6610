#pragma once

#include "FileContents.h"
#include "TempDir.h"
#include "core/AppPaths.h"
#include "core/basUtilities.h"

#include <QString>

// Points the program folder at a fresh temporary folder for one test.
class ProgramFolder {
public:
    ProgramFolder() { AppPaths::setProgramFolder(path()); }
    ~ProgramFolder() { AppPaths::setProgramFolder(QString()); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return QString::fromStdString(m_dir.path().string()); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

    QString read(const QString& name) const { return QString::fromUtf8(readAll(file(name))); }
    void write(const QString& name, const QString& text) const { writeFile(file(name), text.toUtf8()); }

private:
    TempDir m_dir;
};

// The error log's whole text.
inline QString errorLogText()
{
    return QString::fromUtf8(readAll(basUtilities::ErrorLogFile()));
}

// A settings document with one section per entry, written the way the program reads it.
inline QString settingsDocument(const QString& sections)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Sections>") + sections + QStringLiteral("</Sections>\n");
}
