/*
 * Checks how a registry store creates, finds, replaces, lists and deletes keys and values. The
 * typed tests run once per fixture type and reach the store through the common Registry interface,
 * so one body covers both implementations. GoogleTest builds a fresh fixture for each test, so no
 * keys carry over. The last two tests use FileRegistry directly, since they need the path of a
 * root's document or a second store over the same folder.
 */
#include "TempDir.h"
#include "platform/FileRegistry.h"
#include "platform/MemoryRegistry.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr uint32_t HKCU = Registry::CurrentUser;

// Both stores answer the same; the file store keeps its documents in a fresh folder.
struct MemoryStore {
    MemoryRegistry store;
};
struct FileStore {
    // Declared before the store, which is built from its path; destruction runs in reverse, so
    // this object outlives the store.
    TempDir dir;
    FileRegistry store{QString::fromStdString(dir.path().string())};
};

template <typename T> class RegistryStoreTest : public ::testing::Test {
protected:
    T fixture;
    // Bound to a member of fixture, which therefore stays declared above it. Test bodies write
    // this->store because the base class depends on the type parameter.
    Registry& store = fixture.store;
};

using Stores = ::testing::Types<MemoryStore, FileStore>;
TYPED_TEST_SUITE(RegistryStoreTest, Stores);

TYPED_TEST(RegistryStoreTest, KeysAreCreatedWithTheirPathAndFoundWithoutRegardToCase)
{
    Registry& r = this->store;
    EXPECT_FALSE(r.keyExists(HKCU, "Software\\Tunewright"));
    // Missing parents are created too: Software and Tunewright exist afterwards.
    ASSERT_TRUE(r.createKey(HKCU, "Software\\Tunewright\\Batch"));
    EXPECT_TRUE(r.keyExists(HKCU, "software\\TUNEWRIGHT"));
    EXPECT_TRUE(r.keyExists(HKCU, "Software\\Tunewright\\Batch\\"));
    EXPECT_FALSE(r.keyExists(Registry::ClassesRoot, "Software"));
    EXPECT_TRUE(r.createKey(HKCU, "software\\tunewright")); // exists already: opened
    // Opening the key in lower case neither added a second one nor changed its spelling.
    EXPECT_EQ(r.subKeyNames(HKCU, "Software"), QStringList{"Tunewright"});
}

TYPED_TEST(RegistryStoreTest, ValuesKeepTypeAndBytesAndReplaceByName)
{
    Registry& r = this->store;
    ASSERT_TRUE(r.createKey(HKCU, "K"));
    EXPECT_FALSE(r.setValue(HKCU, "Missing", "v", Registry::Sz, "x"));
    // The length is given because the zero byte would otherwise end the array after one byte.
    const QByteArray bytes("\x01\x00\xff", 3);
    ASSERT_TRUE(r.setValue(HKCU, "K", "Bin", Registry::Binary, bytes));
    ASSERT_TRUE(r.setValue(HKCU, "K", "Text", Registry::Sz, QByteArray("abc\0", 4)));
    ASSERT_TRUE(r.setValue(HKCU, "K", "", Registry::ExpandSz, QByteArray("%HOME%\0", 7)));
    // Differs from "Text" only in case, so it replaces that value: the data becomes "new", while
    // valueNames below still gives the first spelling in its old place.
    ASSERT_TRUE(r.setValue(HKCU, "K", "text", Registry::Sz, QByteArray("new\0", 4)));

    const auto bin = r.queryValue(HKCU, "k", "BIN");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->type, Registry::Binary);
    EXPECT_EQ(bin->data, bytes);
    EXPECT_EQ(r.queryValue(HKCU, "K", "Text")->data, QByteArray("new\0", 4));
    EXPECT_EQ(r.queryValue(HKCU, "K", "")->type, Registry::ExpandSz);
    EXPECT_FALSE(r.queryValue(HKCU, "K", "None"));
    EXPECT_FALSE(r.queryValue(HKCU, "Other", "Text"));
    EXPECT_EQ(r.valueNames(HKCU, "K"), (QStringList{"Bin", "Text", ""}));
}

TYPED_TEST(RegistryStoreTest, EnumerationKeepsInsertionOrder)
{
    Registry& r = this->store;
    // Deliberately unsorted: a store that sorted its names would give Alpha, Mid, Zeta and fail.
    for (const char* name : {"Zeta", "Alpha", "Mid"})
        ASSERT_TRUE(r.createKey(HKCU, QStringLiteral("Root\\") + name));
    for (const char* name : {"b", "a", "c"})
        ASSERT_TRUE(r.setValue(HKCU, "Root", name, Registry::Dword, QByteArray(4, '\0')));
    EXPECT_EQ(r.subKeyNames(HKCU, "Root"), (QStringList{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(r.valueNames(HKCU, "Root"), (QStringList{"b", "a", "c"}));
    EXPECT_TRUE(r.subKeyNames(HKCU, "Nowhere").isEmpty());
}

TYPED_TEST(RegistryStoreTest, DeletingRefusesKeysWithSubKeysAndMissingThings)
{
    Registry& r = this->store;
    ASSERT_TRUE(r.createKey(HKCU, "A\\B"));
    ASSERT_TRUE(r.setValue(HKCU, "A", "v", Registry::Sz, QByteArray("x\0", 2)));
    EXPECT_FALSE(r.deleteKey(HKCU, "A"));
    EXPECT_FALSE(r.deleteKey(HKCU, "A\\Missing"));
    // The empty path names the root itself, which cannot be deleted.
    EXPECT_FALSE(r.deleteKey(HKCU, ""));
    EXPECT_TRUE(r.deleteKey(HKCU, "a\\b"));
    EXPECT_FALSE(r.keyExists(HKCU, "A\\B"));
    EXPECT_TRUE(r.deleteValue(HKCU, "A", "V"));
    EXPECT_FALSE(r.deleteValue(HKCU, "A", "v"));
    // Works now that B is gone. The value went first, so this does not show whether a key still
    // holding values can be deleted.
    EXPECT_TRUE(r.deleteKey(HKCU, "A"));
    EXPECT_FALSE(r.keyExists(HKCU, "A"));
}

TEST(FileRegistryTest, EveryChangeLastsInTheRootsDocument)
{
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    {
        FileRegistry writer(folder);
        ASSERT_TRUE(writer.createKey(HKCU, "Software\\Tunewright"));
        ASSERT_TRUE(writer.setValue(HKCU, "Software\\Tunewright", "Bytes", Registry::Binary, QByteArray("\0\x7f", 2)));
        ASSERT_TRUE(writer.createKey(Registry::ClassesRoot, ".mp3"));
        EXPECT_TRUE(QFile::exists(writer.fileOf(HKCU)));
        EXPECT_NE(writer.fileOf(HKCU), writer.fileOf(Registry::ClassesRoot));
    }
    // A new object over the same folder, so its answers have to come from the documents the writer
    // left.
    FileRegistry reader(folder);
    EXPECT_EQ(reader.queryValue(HKCU, "software\\tunewright", "bytes")->data, QByteArray("\0\x7f", 2));
    EXPECT_TRUE(reader.keyExists(Registry::ClassesRoot, ".MP3"));
    EXPECT_FALSE(reader.keyExists(HKCU, ".mp3"));
}

TEST(FileRegistryTest, ADamagedDocumentIsNeitherReadNorOverwritten)
{
    TempDir dir;
    FileRegistry store(QString::fromStdString(dir.path().string()));
    QFile file(store.fileOf(HKCU));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    EXPECT_FALSE(store.keyExists(HKCU, ""));
    // Has to fail: starting a new document here would destroy the bytes already in the file.
    EXPECT_FALSE(store.createKey(HKCU, "K"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

} // namespace
