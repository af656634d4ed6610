/*
 * Builds a genre from its number and description, moving the text.
 */
#include "fennick/Genre.h"

namespace fennick {

Genre::Genre(std::int16_t num, std::string description) : m_num(num), m_description(std::move(description)) {}

} // namespace fennick
