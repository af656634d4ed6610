// Times the check every settings and tag-format document passes before it loads: on documents it refuses
// (an element of 300,000 attributes, and the 80,000 of 870 KB that once held the start screen for 14 s) and on
// the heaviest it still takes, each near one of its bounds.
#include "XmlFixture.h"
#include "platform/XmlCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

using namespace XmlFixture;

namespace {

constexpr int kRounds = 5;

// The best time of a few checks, in milliseconds, and the answer.
void measure(const char* name, const std::string& document)
{
    double best = 1e9;
    bool accepted = false;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        accepted = XmlCheck::isWellFormed(document.data(), document.size());
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("  %-52s %9zu bytes  %-8s %9.2f ms\n", name, document.size(), accepted ? "taken" : "refused", best);
}

} // namespace

int main()
{
    std::printf("XML check before a document loads (best of %d rounds)\n", kRounds);
    measure("settings document", "<?xml version = '1.0'?><!--XML INI-File--><Sections><Section name=\"Size\">"
                                 "<Width>640</Width><Height>480</Height></Section></Sections>");
    measure("element of 300,000 attributes", element(300000));
    measure("element of 80,000 attributes", element(80000));
    measure("element of 1,024 attributes (the most on one)", element(1024));
    measure("16 elements of 1,024 attributes (the most in all)", "<r>" + repeated(element(1024), 16) + "</r>");
    measure("1 MiB of elements of 10 attributes", "<r>" + repeated(element(10), 13000) + "</r>");
    measure("1,000 namespaces in scope, 7,000 prefixed names", namespacesInScope(10, 100, 7000));
    measure("10,000 namespaces in scope, 50,000 prefixed names", namespacesInScope(100, 100, 50000));
    return 0;
}
