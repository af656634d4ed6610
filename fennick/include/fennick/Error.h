#pragma once

#include "fennick/Export.h"

#include <cstdint>
#include <exception>
#include <string>

namespace fennick {

// A failure thrown inside the library (and by HasTag and Genres::Item towards the caller).
class FENNICK_EXPORT Error : public std::exception {
public:
    // Number of the library's own failures (the user-defined error base).
    static constexpr std::int32_t UserBase = static_cast<std::int32_t>(0x80040000u);

    Error(std::int32_t number, std::string source, std::string description);
    ~Error() override;

    // "Source: Description", for logs.
    const char* what() const noexcept override;

    std::int32_t Number;
    std::string Source;
    std::string Description;

private:
    mutable std::string m_what;
};

} // namespace fennick
