#pragma once

#include "fennick/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fennick {

// One entry of a genre list: the number stored in byte 127 of a tag, and its name.
class FENNICK_EXPORT Genre {
public:
    std::int16_t Num() const { return m_num; }
    void setNum(std::int16_t num) { m_num = num; }
    // Set only by the library.
    const std::string& Description() const { return m_description; }

private:
    friend class Genres;
    Genre(std::int16_t num, std::string description);

    std::int16_t m_num;
    std::string m_description;
};

} // namespace fennick
