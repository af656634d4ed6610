#pragma once

#include "core/AppError.h"

#include <functional>
#include <gtest/gtest.h>

// The AppError that an action raises; records a test failure when it raises none.
inline AppError raisedBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return AppError(0, QString(), QString());
}
