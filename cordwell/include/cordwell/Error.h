#pragma once

#include "cordwell/Export.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace cordwell {

// A member's failure, handed to the caller; every slot that calls the library catches it.
class CORDWELL_EXPORT Error : public std::exception {
public:
    // The numbers the library raises.
    static constexpr std::int32_t FileNotFound = 53;
    static constexpr std::int32_t FileAccess = 75;
    // The player would not do what was asked: take a file, or play it.
    static constexpr std::int32_t PlayerRefused = static_cast<std::int32_t>(0x80040000u);

    Error(std::int32_t number, QString source, QString description);
    ~Error() override;

    // "Source: Description", for logs.
    const char* what() const noexcept override;

    std::int32_t Number;
    QString Source;
    QString Description;

private:
    std::string m_what;
};

} // namespace cordwell
