/*
 * Checks how processor facts are read from cpuinfo text and how the operating system line is put
 * together from a facts object. The processor tests pass made-up text straight to the class, while
 * the system tests go through FixedFacts, whose constant answers keep results independent of the
 * machine. Only the last test asks the running Linux system, so it compares with the password
 * database or with loose bounds.
 */
#include "shell/CInformation.h"
#include "shell/CPUInformation.h"
#include "shell/LinuxSystemFacts.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The second processor block carries family 3 and 1.0 MHz as bait: a reader that ran on past the
// first block would report type 386 or speed 1.
QString cpuText(const QString& family, const QString& extra = {})
{
    return "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: " + family +
           "\nmodel\t\t: 10\nmodel name\t: Some CPU\nstepping\t: 7\n" + extra +
           "\nprocessor\t: 1\ncpu family\t: 3\ncpu MHz\t\t: 1.0\n";
}

TEST(CPUInformationTest, FamilyGivesTypeAndLevelThroughTheTables)
{
    // Type and level are looked up separately: family 6 has a level name but type 0, while 15 and
    // 25 have neither and give 0 and "None".
    struct Case {
        QString family;
        int32_t type;
        QString level;
    };
    const Case cases[] = {
        {"3", 386, "Intel 80386"},   {"4", 486, "Intel 80486"},
        {"5", 586, "Intel Pentium"}, {"6", 0, "Intel Pentium Pro or Pentium II"},
        {"15", 0, "None"},           {"25", 0, "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        // The count is the 4 passed in, not the two processor blocks in the text.
        const CPUInformation cpu(cpuText(c.family), 4, {});
        EXPECT_EQ(cpu.ProcessorType(), c.type);
        EXPECT_EQ(cpu.ProcessorLevel(), c.level);
        EXPECT_EQ(cpu.ProcessorRevision(), "Model 10, Stepping 7"); // "model name" is not "model"
        EXPECT_EQ(cpu.NumberOfProcessors(), 4);
    }
}

TEST(CPUInformationTest, ClockSpeedFromTheFirstProcessorThenCpufreq)
{
    // The text wins over cpufreq, which would have given 3000, and the fraction is cut off:
    // 2893.902 becomes 2893, not 2894.
    EXPECT_EQ(CPUInformation(cpuText("6", "cpu MHz\t\t: 2893.902\n"), 1, "3000000").ClockSpeed(), "2893");
    // ARM: no "cpu MHz"; cpufreq gives kHz, the second processor's line is not read.
    EXPECT_EQ(CPUInformation(cpuText("6"), 1, "1800000").ClockSpeed(), "1800");
    // With neither source the result is a message instead of a number, although the second block
    // does have a speed.
    EXPECT_EQ(CPUInformation(cpuText("6"), 1, {}).ClockSpeed(), "Could not be determined");

    const CPUInformation empty(QString(), 2, {});
    EXPECT_EQ(empty.NumberOfProcessors(), 2);
    EXPECT_EQ(empty.ProcessorLevel(), "None");
    EXPECT_EQ(empty.ProcessorType(), 0);
    EXPECT_EQ(empty.ProcessorRevision(), "Model 0, Stepping 0");
}

struct FixedFacts : SystemFacts {
    // The one value a test can change; the loop below assigns it and then builds a new
    // CInformation.
    QString release = "6.1.0-13-amd64";
    QString kernelName() const override { return "Linux"; }
    QString kernelRelease() const override { return release; }
    QString distribution() const override { return "Debian GNU/Linux 12 (bookworm)"; }
    QString computerName() const override { return "studio"; }
    QString userName() const override { return "ann"; }
    QString cpuInfo() const override { return cpuText("6", "cpu MHz : 2400.5\n"); }
    int32_t onlineProcessors() const override { return 8; }
    QString maxFrequencyKHz() const override { return {}; }
};

TEST(CInformationTest, OsLineAndVersionNumbersFromTheKernelRelease)
{
    FixedFacts facts;
    const CInformation info(facts);
    // From 6.1.0-13-amd64 the three numbers are 6, 1 and 0; what follows the third number's digits
    // is dropped.
    EXPECT_EQ(info.os(), "Linux version: 6.1 Build : 0 Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(info.OSMajorVersion(), "6");
    EXPECT_EQ(info.OSMinorVersion(), "1");
    EXPECT_EQ(info.OSBuildNumber(), "0");
    EXPECT_EQ(info.CPUInformation().ClockSpeed(), "2400");

    // Absent parts count as 0, so "5.10" has build 0 and an empty release gives three zeros.
    // 99999999999 does not fit in 32 bits and also becomes 0, while "12-arch1" keeps its leading
    // 12.
    for (const auto& [release, major, minor, build] :
         {std::tuple{"5.10", "5", "10", "0"}, std::tuple{"", "0", "0", "0"},
          std::tuple{"4.19.99999999999", "4", "19", "0"}, std::tuple{"6.8.12-arch1", "6", "8", "12"}}) {
        facts.release = release;
        const CInformation other(facts);
        EXPECT_EQ(other.OSMajorVersion(), major);
        EXPECT_EQ(other.OSMinorVersion(), minor);
        EXPECT_EQ(other.OSBuildNumber(), build) << release;
    }
}

TEST(LinuxSystemFactsTest, UserFromThePasswordDatabaseAndAtLeastOneProcessor)
{
    // A wrong name in the environment proves that the user comes from the effective user id. The
    // variable stays set for the rest of the process.
    qputenv("USER", "somebody-else");
    const LinuxSystemFacts facts;
    EXPECT_EQ(facts.userName(), QString::fromUtf8(getpwuid(geteuid())->pw_name));
    EXPECT_GE(facts.onlineProcessors(), 1);
    EXPECT_EQ(facts.kernelName(), "Linux");
    EXPECT_FALSE(facts.computerName().isEmpty());
}

} // namespace
