#pragma once

#include <utility>

// Runs its action when the scope ends, however it ends (return, exception).
template <typename Fn> class ScopeExit {
public:
    explicit ScopeExit(Fn action) : m_action(std::move(action)) {}
    ~ScopeExit() { m_action(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Fn m_action;
};
template <typename Fn> ScopeExit(Fn) -> ScopeExit<Fn>;
