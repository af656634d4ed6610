#pragma once

#include "cordwell/Export.h"

// What the library answers about itself (the information window shows it with the file's path from dladdr).
extern "C" {

struct CordwellComponentInfo {
    const char* name;        // "Cordwell"
    const char* progId;      // "Cordwell.API", the class the program lists
    const char* classId;     // that class's identity, in braces
    const char* libraryId;   // the library's identity, in braces
    const char* version;     // "major.minor.revision"
    const char* description; // "Cordwell Player Remote"
};

CORDWELL_EXPORT const CordwellComponentInfo* cordwell_component_info(void);
}
