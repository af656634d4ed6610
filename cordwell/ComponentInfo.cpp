/*
 * Keeps one constant record of strings describing the component and hands out its address through
 * a C-linkage function. The record has static storage, so callers must not free it.
 */
#include "cordwell/ComponentInfo.h"

namespace {

const CordwellComponentInfo kInfo = {"Cordwell",
                                     "Cordwell.API",
                                     "{0AE65999-95C3-4685-BD1B-C2EDB63999B7}",
                                     "{07670C4A-ECD9-4870-93CB-84549C616519}",
                                     CORDWELL_VERSION,
                                     "Cordwell Player Remote"};

} // namespace

extern "C" const CordwellComponentInfo* cordwell_component_info(void)
{
    return &kInfo;
}
