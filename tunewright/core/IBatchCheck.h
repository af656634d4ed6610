#pragma once

#include <QString>

// A check of one file name: hand the name in, then read the verdict.
class IBatchCheck {
public:
    virtual ~IBatchCheck() = default;
    // Takes the file name for the following Condition; false when the check cannot take it.
    virtual bool Initialize(const QString& FileName) = 0;
    // Whether the file name handed in passes the check.
    virtual bool Condition() const = 0;
};
