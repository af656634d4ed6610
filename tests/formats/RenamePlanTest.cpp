#include "formats/RenamePlan.h"

#include <gtest/gtest.h>

namespace {

// The plan as the list of sources in the order they are renamed.
QStringList planned(const QStringList& sources, const QStringList& targets)
{
    QStringList result;
    for (const int index : RenamePlan::order(sources, targets))
        result << sources[index];
    return result;
}

} // namespace

TEST(RenamePlan, AChainMovesTheFileWithAFreeTargetFirst)
{
    const struct {
        QStringList sources, targets, expected;
    } cases[] = {
        // 01 -> 02 -> 03: 02 moves away before 01 takes its name.
        {{"/d/01", "/d/02"}, {"/d/02", "/d/03"}, {"/d/02", "/d/01"}},
        {{"/d/01", "/d/02", "/d/03"}, {"/d/02", "/d/03", "/d/04"}, {"/d/03", "/d/02", "/d/01"}},
        // Independent files keep the list order; no rename and unchanged names are visited too.
        {{"/d/a", "/d/b", "/d/c"}, {"/d/x", "", "/d/c"}, {"/d/a", "/d/b", "/d/c"}},
        // A swap has no safe order: each is visited once and one of them will fail.
        {{"/d/a", "/d/b"}, {"/d/b", "/d/a"}, {"/d/b", "/d/a"}},
        // Two files, one target: both are visited, the second one fails.
        {{"/d/a", "/d/b"}, {"/d/x", "/d/x"}, {"/d/a", "/d/b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planned(c.sources, c.targets), c.expected) << c.sources.join(',').toStdString();
}
