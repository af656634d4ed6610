#pragma once

#include "core/AppError.h"

#include <QString>
#include <cstdint>
#include <exception>

// The error record every window, page and class keeps for its own failures.
class cError {
public:
    QString Source;
    QString Description;
    int32_t Number = 0;
    int32_t Mode = 0; // 1 warning, 2 error, anything else information

    // Empties the record.
    void Clear();
    // Takes number, source and description of the error being handled and sets Mode 2; False (record
    // unchanged) when there is no error.
    bool CopyError(std::exception_ptr error);
    bool CopyError(const AppError& error);
    // Shows the error box and returns when the user closes it; a title shows after the program's name.
    void Show(const QString& Title = QString()) const;
    // "Number, Source, Description"
    QString Stream() const;
    // This record becomes CurrentSource / CurrentDescription CR LF other's one-line form, with other's
    // number and mode; False (record unchanged) without another record.
    bool CopyHistory(const cError* other, const QString& CurrentSource, const QString& CurrentDescription);
    // Puts the current source in front of the description and makes PROC the source.
    void CopyHistoryEx(const QString& PROC, const QString& Delimiter);
};
