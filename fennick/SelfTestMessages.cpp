/*
 * Builds the sentences a failed self-test check shows by joining fixed wording with the expected
 * and found values; nothing is compared here, so the caller decides whether a check failed.
 */
#include "SelfTestMessages.h"

namespace fennick::detail::SelfTestMessages {

std::string size(std::int64_t expected, std::int64_t found)
{
    return "Size incorrect. " + std::to_string(expected) + " expected, found: " + std::to_string(found);
}

std::string hasTag(bool found)
{
    return std::string("HasTag incorrect. 'True' expected, found: ") + (found ? "True" : "False");
}

std::string field(std::string_view name, std::string_view expected, std::string_view found)
{
    return std::string(name) + " incorrect. " + std::string(expected) + " expected, found : " + std::string(found);
}

} // namespace fennick::detail::SelfTestMessages
