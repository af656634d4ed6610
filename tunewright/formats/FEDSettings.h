#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>

class IPersist;
class TagFormats;

// The tag-format document: one "tag_format" element per format under "tag_formats", each carrying the
// format's display string and its saved state as base64. The format editor keeps its text inside its
// own settings document.
class FEDSettings {
public:
    FEDSettings();

    // Appends a "tag_format" element; raises when the document has not exactly one "tag_formats".
    void AddTagFormat(const QString& displayString, IPersist& format);
    // Writes the document to FileName through the safe save; raises when that fails.
    void Save();
    // Reads the document at FileName and appends its formats; false when it does not parse.
    bool Load();
    // The same for a text; false when it does not parse, and nothing is read.
    bool LoadFromXML(const QString& xml);

    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Starts a new document: the comment, the root element Name and an empty "tag_formats". Raises when
    // Name is no valid element name.
    void Initialize();
    // Every format read so far; only grows.
    std::shared_ptr<TagFormats> tagFormats() const { return m_tagFormats; }
    // The display strings ("Description") of the formats the last load could not read, or "#" and the position of
    // one without; the others were read.
    const QStringList& unreadFormats() const { return m_unread; }
    // The document as text, without a declaration.
    QString XML() const;

private:
    // Reads every "tag_format" element of the parsed document, in document order. A format that does not load
    // is passed over, so the others are read; the first such failure is raised at the end.
    void readFormats(const pugi::xml_document& document);

    QString m_name;
    QString m_title;
    QString m_fileName;
    pugi::xml_document m_document;
    std::shared_ptr<TagFormats> m_tagFormats;
    QStringList m_unread;
};
