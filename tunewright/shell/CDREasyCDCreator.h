#pragma once

#include "shell/ICDWriterSoftware.h"

// The CD-writing program whose short ISO 9660 names the CD mastering page shows. No such program runs
// here: the class only answers its name and forms its names, it starts nothing.
class CDREasyCDCreator : public ICDWriterSoftware {
public:
    // "Easy CD Creator " and the version.
    QString Name() const override;
    // The short name the program gives a file on an ISO 9660 CD: the base name (no folder, no last
    // extension) without blanks, cut to 6 characters, and "~1"; "" for an empty base name.
    static QString ISO9660FileName(const QString& fileName);
    QString Version() const override;
};
