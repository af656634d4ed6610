#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class RenameCalls;

// A settings document that does not load (or holds a value or a format that does not) is moved aside under a
// name that says so before anything can be written in its place: the user keeps every byte of it, the page works
// on its defaults, and the user is told once which document it was and where it went.
class SettingsKeptAside {
public:
    // While one gathers, the documents kept aside are told together by tell(), in one message; with none
    // gathering, each is told as it is kept aside.
    SettingsKeptAside();
    ~SettingsKeptAside();
    SettingsKeptAside(const SettingsKeptAside&) = delete;
    SettingsKeptAside& operator=(const SettingsKeptAside&) = delete;

    // Moves `file` to "<file>.broken-<yyyyMMdd-HHmmss>", with "-2", "-3", ... after it where that name is taken
    // (nothing is ever replaced), writes one line to the error log under `source` and tells the user. `what` says
    // what did not load. The kept name; empty when the file could not be moved: it is then held. `calls` are the
    // system's own unless a test gives others.
    static QString keep(const QString& file, const QString& source, const QString& what, RenameCalls* calls = nullptr);
    // True when `file` did not load and could not be moved aside: it is left as it is, and the settings of this
    // run are not written over it. Keeping a held file again does nothing.
    static bool held(const QString& file);

    // One message through the prompt seam, naming each document gathered and where it went; nothing when none
    // was. Later documents are told as they are kept aside.
    void tell(QWidget* owner = nullptr);

private:
    // Tells the text now, or gives it to the report gathering.
    static void tellOrGather(const QString& text);

    QStringList m_texts;
    SettingsKeptAside* m_outer = nullptr;
    bool m_gathering = true;
};
