#pragma once

#include "fennick/Export.h"

// What the library answers about itself (the information window shows it with the file's path from dladdr).
extern "C" {

struct FennickComponentInfo {
    const char* name;        // "Fennick"
    const char* progId;      // "Fennick.FileHandler", the class the program lists
    const char* classId;     // that class's identity, in braces
    const char* libraryId;   // the library's identity, in braces
    const char* version;     // "major.minor.revision"
    const char* description; // "Fennick Reader Writer"
};

FENNICK_EXPORT const FennickComponentInfo* fennick_component_info(void);
}
