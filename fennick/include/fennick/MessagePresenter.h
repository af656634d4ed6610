#pragma once

#include "fennick/ErrorConstants.h"
#include "fennick/Export.h"

#include <functional>
#include <string>

namespace fennick {

// One modal box with an OK button, as TagError::Show asks for it.
struct MessageBoxRequest {
    std::string text; // plain text, lines separated by "\r\n"
    std::string caption;
    ErrorConstants icon; // Critical, Exclamation or Information
};

using MessagePresenter = std::function<void(const MessageBoxRequest&)>;

// Installs the function that puts TagError::Show on the screen; the program sets it once at start-up.
// With none set (or an empty one), the request is written to standard error.
FENNICK_EXPORT void SetMessagePresenter(MessagePresenter presenter);

} // namespace fennick
