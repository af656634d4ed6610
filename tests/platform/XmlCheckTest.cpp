/*
 * Gives XmlCheck::isWellFormed a table of documents and compares each answer with the one its
 * entry expects. Helpers build the large texts in memory, and the table becomes one parameterised
 * test per entry. The refused entries go too far in attributes, namespaces, entity content or
 * plain size, or are encoded in UTF-7.
 */
#include "platform/XmlCheck.h"
#include "XmlFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace XmlFixture;

// The text in UTF-16, little-endian, after its byte order mark.
std::string utf16(const std::string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        // Enough for ASCII, where 'a' becomes the bytes 61 00; a multi-byte UTF-8 character would
        // come out wrong.
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// A tag-format document of the program's own shape, with `count` formats.
std::string formats(int count, bool typedValues)
{
    std::string text = "<?xml version=\"1.0\"?><ucFormatEditor><tag_formats>";
    for (int i = 0; i < count; ++i) {
        text += typedValues ? "<tag_format xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"bin.base64\" "
                            : "<tag_format ";
        // An untyped format takes about 290 bytes, so the 3000 in ManyFormats come to some 870,000
        // and stay below one mebibyte (1,048,576).
        text += "Description=\"%a - %t " + std::to_string(i) + "\" Value=\"" + std::string(240, 'Q') + "==\"/>";
    }
    return text + "</tag_formats></ucFormatEditor>";
}

struct Document {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::string text;
    bool accepted;
};

// GoogleTest finds this through Document's namespace; without it a failing case would be shown as
// raw bytes.
void PrintTo(const Document& d, std::ostream* os)
{
    *os << d.name;
}

// Some entries sit close to a limit: 1024 attributes pass and 1025 do not, and OverOneMebibyte
// holds 1100 elements of 1007 bytes, 1,107,700 in all.
const Document kDocuments[] = {
    {"Settings",
     "<?xml version = '1.0'?><!--XML INI-File--><Sections><Section name=\"Size\"><Width>640</Width>"
     "<Path><![CDATA[/srv/a=b&c]]></Path></Section></Sections>",
     true},
    {"ManyFormats", formats(3000, false), true},
    {"ManyTypedFormats", formats(1000, true), true},
    {"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", true},
    {"Utf16", utf16("<?xml version=\"1.0\"?><a b=\"1\">text</a>"), true},
    {"SmallTypeDeclaration", "<!DOCTYPE r [<!ENTITY who \"World\">]><r a=\"1\">Hello &who;</r>", true},
    {"ElementOf1024Attributes", element(1024), true},
    // Refused before libxml2 sees them; the larger ones held the check for seconds or minutes.
    {"ElementOf300000Attributes", element(300000), false},
    {"ElementOf1025Attributes", element(1025), false},
    {"ElementOf300000AttributesInUtf16", utf16(element(300000)), false},
    {"ManyElementsOf1000Attributes", "<r>" + repeated(element(1000), 20) + "</r>", false},
    {"DefaultAttributesOnManyElements",
     "<!DOCTYPE r [<!ATTLIST e" + numbered(" a", " CDATA ''", 1000) + ">]><r>" + repeated("<e/>", 10000) + "</r>",
     false},
    {"AttributesInsideAnEntity",
     "<!DOCTYPE r [<!ENTITY e \"<a" + numbered(" a", "=&#39;&#39;", 20000) + "/>\">]><r>&e;</r>", false},
    {"ManyNamespacesInScope", namespacesInScope(100, 100, 50000), false},
    {"OverOneMebibyte", "<r>" + repeated("<k>" + std::string(1000, 'v') + "</k>", 1100) + "</r>", false},
    {"Utf7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><a x+AD0-\"1\"/>", false},
};

class XmlCheckBounds : public ::testing::TestWithParam<Document> {};

} // namespace

// The check takes every real document and refuses, before libxml2 reads it, what would hold the start for long.
TEST_P(XmlCheckBounds, TakesRealDocumentsAndRefusesTheOnesThatWouldHoldTheStart)
{
    const Document& d = GetParam();
    // The size is passed along because UTF-16 text holds zero bytes, where a C string would end.
    EXPECT_EQ(XmlCheck::isWellFormed(d.text.data(), d.text.size()), d.accepted) << d.text.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Documents, XmlCheckBounds, ::testing::ValuesIn(kDocuments),
                         [](const auto& info) { return std::string(info.param.name); });
