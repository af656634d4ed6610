#include "fennick/ComponentInfo.h"
#include "fennick/Identities.h"

#include "Mp3Fixture.h"

#include <algorithm>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string_view>

// Loads the built libfennick.so itself: what it exports is what the program can reach.
TEST(ComponentInfo, SharedLibraryAnswersItsIdentityAndHidesItsInternals)
{
    void* library = dlopen(FENNICK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using InfoFunction = const FennickComponentInfo* (*)();
    const auto info = reinterpret_cast<InfoFunction>(dlsym(library, "fennick_component_info"));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info()->name, "Fennick");
    EXPECT_STREQ(info()->progId, "Fennick.FileHandler");
    EXPECT_EQ(info()->classId, fennick::identities::FileHandlerClass);
    EXPECT_EQ(info()->libraryId, fennick::identities::Library);
    EXPECT_STREQ(info()->version, "8.0.0");
    EXPECT_STREQ(info()->description, "Fennick Reader Writer");

    EXPECT_NE(dlsym(library, "_ZN7fennick11FileHandler7ReadTagEv"), nullptr) << "public class exported";
    EXPECT_EQ(dlsym(library, "_ZN7fennick6detail10fileSystemEv"), nullptr) << "file layer hidden";
    dlclose(library);
}

// The program reads every binary's version from its version block; the library carries one.
TEST(ComponentInfo, SharedLibraryCarriesItsVersionBlock)
{
    const auto bytes = Mp3Fixture::read(FENNICK_LIBRARY_FILE);
    // Key, its zero, the padding unit, value, zero; as UTF-16LE.
    const std::string_view units("FileVersion\0\0"
                                 "8.00.0000\0",
                                 23);
    std::vector<uint8_t> entry;
    for (const char c : units)
        entry.insert(entry.end(), {static_cast<uint8_t>(c), 0});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end()), bytes.end());
}
