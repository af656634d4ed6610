#pragma once

#include "core/cError.h"

#include <QString>
#include <exception>

// The standard error message of a user action's handler.
namespace modError {

// Copies the error into the record with the handler's name as source and the error's own source in
// front of its description, and shows it with the error icon.
void ShowError(const QString& handler, std::exception_ptr error, cError& record);

} // namespace modError
