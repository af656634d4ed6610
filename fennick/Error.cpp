#include "fennick/Error.h"

namespace fennick {

Error::Error(std::int32_t number, std::string source, std::string description)
    : Number(number), Source(std::move(source)), Description(std::move(description))
{
}

Error::~Error() = default;

const char* Error::what() const noexcept
{
    // Built on demand: the fields are public and may have changed since construction.
    try {
        m_what = Source + ": " + Description;
        return m_what.c_str();
    } catch (...) {
        return "fennick::Error";
    }
}

} // namespace fennick
