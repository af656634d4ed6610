#pragma once

// The four ways a procedure ends after a failure. Every slot and event handler runs its body inside
// one of them, so no exception ever crosses the Qt event loop.

#include "core/basUtilities.h"
#include "core/cError.h"
#include "core/modError.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace ErrorBranches {

// Copies the error into the record and puts `name` in front of its history (" - ").
void recordFailure(const QString& name, std::exception_ptr error, cError& record);
// The log-and-report ending: record, write to the error log, then show.
void logAndReport(const QString& name, std::exception_ptr error, cError& record);

enum class PassOnForm {
    SourceDescription,       // "source - description"
    NumberSourceDescription, // "number - source - description"
};
// Raises a new error with `proc` as source and the caught error's parts joined by " - "; without a
// number the caught one is kept.
[[noreturn]] void raisePassedOn(const QString& proc, std::optional<int32_t> number, PassOnForm form,
                                std::exception_ptr caught);

} // namespace ErrorBranches

// Report branch, for a user action's handler: the standard error message.
template <typename Fn> void reportBranch(const QString& handler, cError& record, Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        modError::ShowError(handler, std::current_exception(), record);
    }
}

// Log-and-report branch, for a page's life, settings and key handling: logs before it shows.
template <typename Fn> void logAndReportBranch(const QString& handler, cError& record, Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        ErrorBranches::logAndReport(handler, std::current_exception(), record);
    }
}

// Log-and-return branch, for a public operation: the record keeps the failure as its LastError and
// the operation gives its failure value.
template <typename Fn, typename R = std::invoke_result_t<Fn>>
R logAndReturn(const QString& operation, cError& record, std::type_identity_t<R> failValue, Fn&& fn)
{
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        ErrorBranches::recordFailure(operation, std::current_exception(), record);
        basUtilities::LogError(record);
        return failValue;
    }
}

// The same for an operation that gives nothing back.
template <typename Fn> void logAndReturn(const QString& operation, cError& record, Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        ErrorBranches::recordFailure(operation, std::current_exception(), record);
        basUtilities::LogError(record);
    }
}

// Pass-on branch, for a procedure that leaves the decision to its caller.
template <typename Fn>
decltype(auto) passOnBranch(const QString& proc, std::optional<int32_t> number, ErrorBranches::PassOnForm form, Fn&& fn)
{
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        ErrorBranches::raisePassedOn(proc, number, form, std::current_exception());
    }
}
