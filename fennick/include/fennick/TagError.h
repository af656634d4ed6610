#pragma once

#include "fennick/ErrorConstants.h"
#include "fennick/Export.h"

#include <cstdint>
#include <string>

namespace fennick {

class Error;

// The error record of a FileHandler: the last failure, as number, source, description and severity.
class FENNICK_EXPORT TagError {
public:
    // A new record: Source and Description "<unknown>", Number -1, Mode Critical.
    TagError();

    const std::string& Source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }
    const std::string& Description() const { return m_description; }
    void setDescription(std::string description) { m_description = std::move(description); }
    std::int32_t Number() const { return m_number; }
    void setNumber(std::int32_t number) { m_number = number; }
    // Not checked against the enumeration.
    ErrorConstants Mode() const { return m_mode; }
    void setMode(ErrorConstants mode) { m_mode = mode; }

    // Source and Description empty, Number 0, Mode Information.
    void Clear();
    // Takes the failure's number, source and description with Mode Critical; false and unchanged for nullptr.
    bool CopyError(const Error* oErr);
    // Shows the record through the message presenter; the number only when not 0, the title only when set.
    void Show(const std::string& title = std::string()) const;
    // "Number, Source, Description" on one line.
    std::string Stream() const;

private:
    std::string m_source;
    std::string m_description;
    std::int32_t m_number;
    ErrorConstants m_mode;
};

} // namespace fennick
