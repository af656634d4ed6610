#pragma once

#include <QString>

// A CD-writing program as the CD mastering page describes it.
class ICDWriterSoftware {
public:
    virtual ~ICDWriterSoftware() = default;
    virtual QString Name() const = 0;
    virtual QString Version() const = 0;
};
