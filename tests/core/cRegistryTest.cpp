/*
 * Checks a registry wrapper that works on state set beforehand: class, section, value key and
 * value type are set first, and reads, writes, deletes and enumerations then act on them. Reading
 * also changes that state, since ValueType afterwards reports the type found. Several tests go
 * around the wrapper and look at or plant raw bytes in scope.store. Failed operations are caught
 * with raisedBy and compared by number or text. The last tests cover the lower-level
 * ReadRegistryValue and the expansion of environment names.
 */
#include "core/cRegistry.h"
#include "RaisedError.h"
#include "RegistryScope.h"
#include "core/modRegAPI.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so key settings do not carry over from one to the
// next.
class cRegistryTest : public ::testing::Test {
protected:
    cRegistryTest()
    {
        reg.setClassKey(cRegistry::HKEY_CURRENT_USER);
        reg.setSectionKey("Software\\Tunewright\\Test");
        reg.setValueKey("Value");
    }
    // Declared before reg, so it is set up first and torn down last.
    RegistryScope scope;
    cRegistry reg;
};

TEST_F(cRegistryTest, AMissingKeyReadsAsTheDefault)
{
    EXPECT_FALSE(reg.KeyExists());
    EXPECT_FALSE(reg.Value().isValid());
    reg.setDefault("x");
    EXPECT_EQ(reg.Value(), QVariant("x"));
    EXPECT_EQ(reg.ValueType(), 0);
}

TEST_F(cRegistryTest, TextIsStoredPlainOrExpandableByItsPercentSigns)
{
    qputenv("TW_TEST_TEMP", "/tmp/tw");
    struct Case {
        QString text;
        uint32_t stored;
        QString readBack;
    };
    // Text becomes expandable when two percent signs enclose at least one character: "50%" has one
    // sign and "a%%b" has nothing between them. Whether the name is known plays no part, as "%a%"
    // shows.
    const Case cases[] = {
        {"/srv/Music", Registry::Sz, "/srv/Music"},
        {"%TW_TEST_TEMP%/Music", Registry::ExpandSz, "/tmp/tw/Music"},
        {"50%", Registry::Sz, "50%"},
        {"a%%b", Registry::Sz, "a%%b"},
        {"%a%", Registry::ExpandSz, "%a%"}, // unknown names stay as written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Set in each round, because the read at the end of the previous one may have left the
        // type at 2.
        reg.setValueType(1);
        reg.setValue(c.text);
        // The value was written as "Value" and is looked up as "value": names match regardless of
        // case.
        const auto stored = scope.store.queryValue(Registry::CurrentUser, reg.SectionKey(), "value");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, c.stored);
        // The raw data is UTF-8 with one closing zero byte, which Value() strips.
        EXPECT_EQ(stored->data, c.text.toUtf8() + '\0');
        // Cleared so that the type checked below can only come from the read.
        reg.setValueType(0);
        EXPECT_EQ(reg.Value(), QVariant(c.readBack));
        EXPECT_EQ(reg.ValueType(), int32_t(c.stored));
    }
}

TEST_F(cRegistryTest, NumbersAreWrittenOnlyFromWholeNumbers)
{
    reg.setValueType(4);
    reg.setValue(7);
    // Numbers are stored as four bytes, lowest first, so 7 is 07 00 00 00.
    EXPECT_EQ(scope.store.queryValue(Registry::CurrentUser, reg.SectionKey(), "Value")->data,
              QByteArray("\x07\0\0\0", 4));
    reg.setValueType(0);
    EXPECT_EQ(reg.Value(), QVariant(7));
    EXPECT_EQ(reg.ValueType(), 4);

    reg.setValueType(4);
    reg.setValue(QStringLiteral("8")); // text: passed over without a word
    reg.setValueType(5);
    // Type 5 is accepted for writing, but the value is stored as type 4. The 16-bit -2 keeps its
    // sign when widened.
    reg.setValue(qint16(-2));
    EXPECT_EQ(reg.Value(), QVariant(-2));
    EXPECT_EQ(reg.ValueType(), 4);

    // Planted directly in the store with the highest byte first: 00 00 01 02 must read as 258.
    scope.store.setValue(Registry::CurrentUser, reg.SectionKey(), "Value", Registry::DwordBigEndian,
                         QByteArray("\0\0\x01\x02", 4));
    EXPECT_EQ(reg.Value(), QVariant(0x0102));
}

TEST_F(cRegistryTest, BytesRoundTripAndOnlyBytesAreWrittenAsBinary)
{
    reg.setValueType(3);
    reg.setValue(QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(reg.Value(), QVariant(QByteArray("\x01\x02\x03", 3)));
    EXPECT_EQ(reg.ValueType(), 3);

    reg.setValueType(3);
    // Unlike text offered as a number, text offered as binary raises, and the bytes stored before
    // survive.
    const AppError e = raisedBy([&] { reg.setValue(QStringLiteral("010203")); });
    EXPECT_EQ(e.Number, 26001);
    EXPECT_EQ(reg.Value(), QVariant(QByteArray("\x01\x02\x03", 3)));
}

TEST_F(cRegistryTest, AnUnknownTypeRaisesTheWriteErrorAndKeepsTheValue)
{
    reg.setValueType(1);
    reg.setValue("kept");
    // Type 0 is fine for reading but names nothing that can be written.
    reg.setValueType(0);
    const AppError e = raisedBy([&] { reg.setValue("v"); });
    EXPECT_EQ(e.Number, -2147194455);
    EXPECT_EQ(e.Source, "test_core.cRegistry"); // the executable's base name
    // The class key appears as a signed 32-bit number: 0x80000001 is -2147483647.
    EXPECT_EQ(e.Description, "Failed to set registry value Key: '-2147483647',Section: 'Software\\Tunewright\\Test',"
                             "Key: 'Value' to value: 'v'");
    EXPECT_EQ(reg.Value(), QVariant("kept"));
}

TEST_F(cRegistryTest, KeyOperationsAnswerTrueOrRaiseWithTheirTexts)
{
    reg.setSectionKey("A\\B");
    // Creates the parent "A" along with "A\\B"; the steps below rely on both.
    EXPECT_TRUE(reg.CreateKey());
    EXPECT_TRUE(reg.KeyExists());

    reg.setSectionKey("A");
    // Refused because "A" still has the subkey "B".
    AppError e = raisedBy([&] { reg.deleteKey(); });
    EXPECT_EQ(e.Number, 26001);
    EXPECT_EQ(e.Description, "Failed to delete registry Key: '-2147483647',Section: 'A");

    reg.setValueKey("Missing");
    e = raisedBy([&] { reg.DeleteValue(); });
    EXPECT_EQ(e.Description, "Failed to delete registry Key: '-2147483647',Section: 'A',Key: 'Missing");
    // With the section itself missing, the error comes from opening the key, not from deleting the
    // value.
    reg.setSectionKey("Nowhere");
    e = raisedBy([&] { reg.DeleteValue(); });
    EXPECT_EQ(e.Description, "Failed to open key '-2147483647',Section: 'Nowhere' for delete access");

    reg.setSectionKey("A");
    reg.setValueType(1);
    reg.setValue("v");
    EXPECT_TRUE(reg.DeleteValue());
    reg.setSectionKey("A\\B");
    EXPECT_TRUE(reg.deleteKey());
    EXPECT_FALSE(reg.KeyExists());
}

TEST_F(cRegistryTest, EnumerationListsNamesAndRaisesForAMissingKey)
{
    reg.setValueType(1);
    for (const char* name : {"One", "Two"}) {
        reg.setValueKey(name);
        reg.setValue(name);
    }
    reg.setSectionKey("Software\\Tunewright\\Test\\Sub");
    reg.CreateKey();
    reg.setSectionKey("Software\\Tunewright\\Test");

    // Stale contents show that both output arguments are overwritten, not appended to.
    QStringList names{"stale"};
    int32_t count = -1;
    EXPECT_TRUE(reg.EnumerateValues(names, count));
    EXPECT_EQ(names, (QStringList{"One", "Two"}));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(reg.EnumerateSections(names, count));
    EXPECT_EQ(names, QStringList{"Sub"});
    EXPECT_EQ(count, 1);

    reg.setSectionKey("Nowhere");
    // A missing key has no values and still answers true, while asking it for sections raises.
    EXPECT_TRUE(reg.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
    const AppError e = raisedBy([&] { reg.EnumerateSections(names, count); });
    EXPECT_EQ(e.Number, -2147194454);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(cRegistryTest, AssociationQuotesTheProgramPath)
{
    reg.setValueType(1);
    reg.CreateEXEAssociation("/opt/my tools/tunewright", "Tunewright.List", "Tunewright list", "twl", 2);
    int32_t type = 1;
    // Program and argument are quoted separately, so the space in "my tools" does not split the
    // command. ReadRegistryValue keeps the closing zero, hence the added QChar(0).
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CLASSES_ROOT, ".twl\\shell\\open\\command", "", type),
              QVariant(QString("\"/opt/my tools/tunewright\" \"%1\"") + QChar(0)));
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CLASSES_ROOT, ".twl", "", type),
              QVariant(QString("Tunewright.List") + QChar(0)));
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CLASSES_ROOT, "Tunewright.List\\DefaultIcon", "", type),
              QVariant(QString("/opt/my tools/tunewright,2") + QChar(0)));
    // The call moves reg to the last section it wrote, so a caller must set its own section again
    // before further use.
    EXPECT_EQ(reg.SectionKey(), "Tunewright.List\\DefaultIcon");
}

TEST_F(cRegistryTest, ReadRegistryValueKeepsTheZeroAndExpandsNothing)
{
    scope.store.createKey(Registry::CurrentUser, "K");
    // Seven bytes: the six characters of "%HOME%" and the closing zero.
    scope.store.setValue(Registry::CurrentUser, "K", "Text", Registry::ExpandSz, QByteArray("%HOME%\0", 7));
    scope.store.setValue(Registry::CurrentUser, "K", "Num", Registry::Dword, QByteArray("\x2a\0\0\0", 4));
    scope.store.setValue(Registry::CurrentUser, "K", "Long", Registry::Sz, QByteArray(5000, 'a'));

    // The type goes in as the kind expected and comes back as the kind found. When the value is
    // missing it keeps what was passed in.
    int32_t type = 1;
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CURRENT_USER, "K", "Text", type),
              QVariant(QString("%HOME%") + QChar(0)));
    EXPECT_EQ(type, 2);
    type = 1;
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CURRENT_USER, "K", "Missing", type), QVariant(QString()));
    EXPECT_EQ(type, 1);
    // Text of 5000 bytes gives the same empty string as a missing value, so the result alone
    // cannot tell them apart.
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CURRENT_USER, "K", "Long", type), QVariant(QString()));
    type = 4;
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CURRENT_USER, "K", "Num", type), QVariant(42));
    type = 4;
    // With type 4 a missing key reads as 0, just like a stored zero.
    EXPECT_EQ(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CURRENT_USER, "Nowhere", "Num", type), QVariant(0));
    type = 3;
    // A number requested as binary gives an invalid QVariant and leaves the type at 3.
    EXPECT_FALSE(modRegAPI::ReadRegistryValue(cRegistry::HKEY_CURRENT_USER, "K", "Num", type).isValid());
    EXPECT_EQ(type, 3);
}

TEST(ExpandEnvironmentStringsTest, KnownNamesAreReplacedAndOthersStay)
{
    qputenv("TW_A", "x");
    qunsetenv("TW_UNSET");
    EXPECT_EQ(cRegistry::expandEnvironmentStrings("%TW_A%/%TW_UNSET%/%TW_A%"), "x/%TW_UNSET%/x");
    // The percent sign after an unknown name can open the next one: "%TW_UNSET" is copied as it
    // stands, then "%TW_A%" becomes "x".
    EXPECT_EQ(cRegistry::expandEnvironmentStrings("%TW_UNSET%TW_A%"), "%TW_UNSETx");
    EXPECT_EQ(cRegistry::expandEnvironmentStrings("100%"), "100%");
    EXPECT_EQ(cRegistry::expandEnvironmentStrings("%%"), "%%");
    EXPECT_EQ(cRegistry::expandEnvironmentStrings("%tw_a%"), "%tw_a%"); // names are case-sensitive here
}

} // namespace
