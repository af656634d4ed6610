#include "glidepane/ComponentInfo.h"

#include "GlidepaneVersion.h"

namespace {

// The version block that the host's file-version reader finds in this file: the key, one padding unit,
// then the value, in UTF-16.
[[gnu::used]] const char16_t versionBlock[] = u"FileVersion\0\0" GLIDEPANE_FILE_VERSION;

const GlidepaneLib::ComponentInfo info = {
    "GlidepaneLib.Glidepane",
    "{1425A704-6B50-11D3-A9F2-00105AD27E52}",
    GLIDEPANE_VERSION_TEXT,
};

} // namespace

const GlidepaneLib::ComponentInfo* glidepane_component_info()
{
    return &info;
}
