/*
 * Parses small pages held in memory and checks the flat list of elements as well as the children
 * each element carries. The first test fixes what counts as a child, the second what remains of
 * input that is broken, empty or points to an outside resource.
 */
#include "platform/HtmlDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlDocumentTest, HeadChildrenSkipIndentationButKeepComments)
{
    const QByteArray page = "<html>\n  <head>\n    <title>v</title>\n    <!-- published -->\n"
                            "    <meta name=\"Program\" content=\"Tunewright\">\n"
                            "    <meta NAME=\"Version\" content=\" 1.5.2 \">\n  </head>\n"
                            "  <body><p>x</p></body>\n</html>\n";
    const auto elements = HtmlDocument::elementsInDocumentOrder(page);
    ASSERT_GE(elements.size(), 6);
    EXPECT_EQ(elements[0].tag, "html");
    EXPECT_EQ(elements[1].tag, "head");
    const auto& head = elements[1].children;
    // Title, comment and two meta elements; the line breaks and spaces between them do not count.
    ASSERT_EQ(head.size(), 4);
    EXPECT_TRUE(head[0].isElement);  // title
    EXPECT_FALSE(head[1].isElement); // the comment still counts
    EXPECT_EQ(head[2].name, "Program");
    EXPECT_EQ(head[2].content, "Tunewright");
    EXPECT_EQ(head[3].name, "Version"); // attribute names are not case-sensitive in HTML, values are kept
    EXPECT_EQ(head[3].content, " 1.5.2 ");
    EXPECT_EQ(elements[2].tag, "title");
}

TEST(HtmlDocumentTest, BrokenOrEmptyInputGivesWhatCanBeRead)
{
    EXPECT_TRUE(HtmlDocument::elementsInDocumentOrder({}).isEmpty());
    const auto elements = HtmlDocument::elementsInDocumentOrder("Not Found");
    ASSERT_FALSE(elements.isEmpty());
    // Plain text must not yield a head element in the place where a real page has one.
    EXPECT_NE(elements.size() > 1 ? elements[1].tag : QString(), "head");
    // An entity that would need the network is never fetched: the parse simply ends.
    const auto external = HtmlDocument::elementsInDocumentOrder(
        "<!DOCTYPE html SYSTEM \"http://127.0.0.1:1/x.dtd\"><html><head><meta name=a></head></html>");
    ASSERT_GE(external.size(), 2);
    // value(0) gives an empty entry if there is no child, so a failure shows as a wrong name and
    // not as a crash.
    EXPECT_EQ(external[1].children.value(0).name, "a");
}

} // namespace
