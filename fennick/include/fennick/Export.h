#pragma once

// Symbols are hidden by default; only what carries this macro is part of libfennick.so's interface.
#define FENNICK_EXPORT __attribute__((visibility("default")))
