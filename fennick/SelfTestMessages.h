#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts of the self-test's failed checks.
namespace fennick::detail::SelfTestMessages {

// "Size incorrect. 138 expected, found: 10"
std::string size(std::int64_t expected, std::int64_t found);
// "HasTag incorrect. 'True' expected, found: False"
std::string hasTag(bool found);
// "<Field> incorrect. <expected> expected, found : <found>" (a blank before the colon, as runners expect it)
std::string field(std::string_view name, std::string_view expected, std::string_view found);

} // namespace fennick::detail::SelfTestMessages
