#pragma once

#include "fennick/MessagePresenter.h"

namespace fennick::detail {

// Hands a request to the installed presenter, or to standard error when there is none.
void presentMessage(const MessageBoxRequest& request);

} // namespace fennick::detail
