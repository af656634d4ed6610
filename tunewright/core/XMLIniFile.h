#pragma once

#include "core/cError.h"

#include <QString>
#include <QVariant>
#include <pugixml.hpp>
#include <string>

// One settings document: named values grouped in named sections, held in memory and saved whole, through a
// temporary file, at every change. Members other than Initialize, Section, File and LastError raise
// "Instance not initialized" until Initialize succeeds (deleteSection and deleteKey log it and give False).
class XMLIniFile {
public:
    // getSectionValue on the current Section.
    QString getValue(const QString& KeyName, const QString& Default, bool* Failed = nullptr);
    // The key's text, or Default when a name is empty or the section or key is missing. Names are used as
    // given. A failed lookup is logged, sets *Failed and gives Default.
    QString getSectionValue(const QString& SectionName, const QString& KeyName, const QString& Default,
                            bool* Failed = nullptr);
    // Stores the value under the trimmed names (the key moves to the end of its section, the section
    // becomes current) and saves the document; False when it fails, logged and kept in LastError. A document
    // that did not load and is held (SettingsKeptAside) is not written: False, kept in LastError, not logged again.
    bool writeSectionValue(const QString& SectionName, const QString& KeyName, const QVariant& rValue);
    // writeSectionValue that raises the failure kept in LastError instead of answering False; a held document,
    // which the user was told of when it was held, raises nothing.
    void writeOrRaise(const QString& SectionName, const QString& KeyName, const QVariant& rValue);
    // writeSectionValue on the current Section.
    bool writeKey(const QString& KeyName, const QVariant& rValue);
    // getSectionValue on the current Section with the default "".
    QString Value(const QString& KeyName);
    // writeSectionValue on the current Section; its result is dropped.
    void setValue(const QString& KeyName, const QVariant& value);
    // Optionally makes Name current, and appends the section when missing; does not save.
    void addSection(const QString& Name, bool SetAsCurrent);
    // Removes the section with its keys and saves; False when it fails, logged (a held document: False alone).
    bool deleteSection(const QString& SectionName);
    // Removes the key from the current Section and saves; False when it fails, logged (a held document: False
    // alone).
    bool deleteKey(const QString& KeyName);
    // Loads the file, or builds a new document in memory when there is none; raises when the file does
    // not load, and leaves it untouched.
    bool Initialize(const QString& File);
    // Initialize for a window's or page's own settings, which must start whatever the file holds: a file
    // that does not load is kept aside (SettingsKeptAside) and a new document takes its place, so every read
    // gives its default and the first write saves a good document. False when the file did not load.
    bool InitializeOrNew(const QString& File);
    // A new document in memory for File, whatever the file holds now; the first write replaces it.
    void InitializeNew(const QString& File);

    QString Section() const { return m_section; }
    void setSection(const QString& value) { m_section = value; }
    // The path given to Initialize.
    QString File() const { return m_file; }
    // The record of the last failure.
    const cError& LastError() const { return m_lastError; }
    // The whole document as XML text.
    QString XML() const;
    // True when every character may stand in an XML 1.0 document: no control characters but tab, line
    // feed and carriage return, no U+FFFE or U+FFFF, no lone surrogate.
    static bool canHold(const QString& text);
    // True when the text is an XML 1.0 name, which pugixml does not check before it writes one.
    static bool isElementName(const QString& name);

private:
    void newDocument();
    pugi::xml_node RootElement();
    pugi::xml_node findSection(const QString& name) const;
    std::string documentText() const;
    // Writes the whole document; a failure raises unless a SettingsWriteReport takes it. False, with nothing
    // written, for a held document.
    bool save();
    void writeFile();

    pugi::xml_document m_document;
    bool m_initialized = false;
    QString m_section;
    QString m_file;
    cError m_lastError;
};
