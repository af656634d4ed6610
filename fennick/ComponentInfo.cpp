#include "fennick/ComponentInfo.h"

#include "fennick/Identities.h"

namespace {

constexpr const char* kVersion = FENNICK_VERSION;

// The identities as C strings: string_view constants carry no terminating zero of their own.
constexpr char kClassId[] = "{BE628F06-706F-11D4-AB34-0050049693E0}";
constexpr char kLibraryId[] = "{16C50DA8-5DB9-11D4-A036-00C0CA17DE78}";
static_assert(fennick::identities::FileHandlerClass == kClassId);
static_assert(fennick::identities::Library == kLibraryId);

const FennickComponentInfo kInfo = {"Fennick", "Fennick.FileHandler",  kClassId, kLibraryId,
                                    kVersion,  "Fennick Reader Writer"};

} // namespace

extern "C" const FennickComponentInfo* fennick_component_info(void)
{
    return &kInfo;
}
