#include "fennick/ComponentInfo.h"
#include "fennick/Identities.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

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
