/*
 * Holds compile-time text constants and no logic: each is an inline constexpr view of a string
 * literal, so the sources that include it share one definition, and nothing is built at start-up
 * or freed.
 */
#pragma once

#include <string_view>

// The identities and registered names the library answers to.
namespace fennick::identities {

// GUIDs are kept as text in the 38-character form, with braces, hyphens and uppercase digits, so a
// plain string comparison matches only that exact spelling.
inline constexpr std::string_view Library = "{16C50DA8-5DB9-11D4-A036-00C0CA17DE78}";
// Text, not a number: compared as strings, "10.0" would sort before "8.0".
inline constexpr std::string_view LibraryVersion = "8.0";

// A class and its interface carry different GUIDs and must not be swapped; the two enumerations at
// the end of the block have one each.
inline constexpr std::string_view FileHandlerClass = "{BE628F06-706F-11D4-AB34-0050049693E0}";
inline constexpr std::string_view FileHandlerInterface = "{AA8D6D1D-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view TagClass = "{BE628F04-706F-11D4-AB34-0050049693E0}";
inline constexpr std::string_view TagInterface = "{AA8D6D1B-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view GenresClass = "{BE628F00-706F-11D4-AB34-0050049693E0}";
inline constexpr std::string_view GenresInterface = "{AA8D6D18-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view GenreClass = "{BE628EFE-706F-11D4-AB34-0050049693E0}";
inline constexpr std::string_view GenreInterface = "{AA8D6D17-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view TagErrorClass = "{BE628F02-706F-11D4-AB34-0050049693E0}";
inline constexpr std::string_view TagErrorInterface = "{AA8D6D19-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view TestFixtureClass = "{BE628EFC-706F-11D4-AB34-0050049693E0}";
inline constexpr std::string_view TestFixtureInterface = "{AA8D6D16-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view ErrorConstantsEnum = "{AA8D6D1A-71CB-11D4-A03A-00C0CA17DE78}";
inline constexpr std::string_view EID3TagConstantsEnum = "{AA8D6D1C-71CB-11D4-A03A-00C0CA17DE78}";

// Four of the six classes have a name; Genre and TagError have only their GUIDs.
inline constexpr std::string_view FileHandlerName = "Fennick.FileHandler";
inline constexpr std::string_view TagName = "Fennick.Tag";
inline constexpr std::string_view GenresName = "Fennick.Genres";
inline constexpr std::string_view TestFixtureName = "Fennick.TestFixture";

// Version resource texts.
inline constexpr std::string_view AppTitle = "Fennick";
inline constexpr std::string_view FileDescription = "Fennick Reader Writer";

} // namespace fennick::identities
