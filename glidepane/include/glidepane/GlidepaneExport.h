#pragma once

// Symbols are hidden by default; this marks the library's public API.
#define GLIDEPANE_EXPORT __attribute__((visibility("default")))
