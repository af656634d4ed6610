/*
 * Checks the component record and, in the library file this process has loaded, its version block
 * and exported symbols; both tests find that file through the address of cordwell_component_info.
 */
#include "LibraryFile.h"

#include <cordwell/ComponentInfo.h>

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(CordwellComponentInfo, AnswersNameIdentityVersionAndItsFileCarriesTheVersionBlock)
{
    const CordwellComponentInfo* info = cordwell_component_info();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "Cordwell");
    EXPECT_STREQ(info->progId, "Cordwell.API");
    EXPECT_STREQ(info->classId, "{0AE65999-95C3-4685-BD1B-C2EDB63999B7}");
    EXPECT_STREQ(info->version, "1.0.0");

    const QString path = LibraryFile::holding(reinterpret_cast<const void*>(&cordwell_component_info));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.contains(QStringLiteral("libcordwell.so"))) << path.toStdString();
    // The file pads the version the record gives as 1.0.0, so a new version changes both
    // expectations.
    EXPECT_EQ(LibraryFile::fileVersion(path), QStringLiteral("1.00.0000"));
}

TEST(CordwellComponentInfo, ExportsTheClassAndHidesTheTagReader)
{
    Dl_info where{};
    // dladdr returns 0 on failure, not on success.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&cordwell_component_info), &where), 0);
    // RTLD_NOLOAD yields a handle only if the library is already loaded; dlclose gives back that
    // reference.
    void* library = dlopen(where.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "_ZN8cordwell3apiEv"), nullptr) << "the shared instance is exported";
    // dlsym needs the mangled name, parameter types included, so a renamed or re-typed read must
    // be changed here too: an outdated name also gives null.
    EXPECT_EQ(dlsym(library, "_ZN8cordwell6detail10Id3v1Block4readERK7QString"), nullptr) << "the block reader is not";
    dlclose(library);
}

} // namespace
