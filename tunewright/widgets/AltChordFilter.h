#pragma once

#include <QObject>

// Installed on the application: an Alt chord (Alt, with or without Shift, and a key that types) is never text
// in a text field. Qt's text fields type the chord's letter on Linux, so a chord that no shortcut took would
// otherwise land in the field. The field still gets the chord, without its text, so the key handling of pages
// and windows (their own Alt keys) sees it as before. AltGr, which types @, € or { on many keyboards, is no Alt
// chord and still types.
class AltChordFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
