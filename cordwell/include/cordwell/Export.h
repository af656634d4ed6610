#pragma once

// Symbols are hidden by default; only what carries this macro is part of libcordwell.so's interface.
#define CORDWELL_EXPORT __attribute__((visibility("default")))
