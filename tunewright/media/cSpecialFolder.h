#pragma once

#include <QString>

class QWidget;

// Turns a special-folder number into a path.
class cSpecialFolder {
public:
    enum : int { Personal = 0x05, MyMusic = 0x0D, Desktop = 0x10, Profile = 0x28 };

    // The folder's path, "" for a number without one. The documents folder falls back to the home
    // folder when the desktop has none. The owner has no meaning here.
    QString GetSpecialFolderLocation(QWidget* hWnd, int CSIDL) const;
};
