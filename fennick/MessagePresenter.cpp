/*
 * Keeps one process-wide presenter and routes message requests to it. Installing an empty one
 * brings back the fallback, caption and text on two lines of standard error.
 */
#include "fennick/MessagePresenter.h"

#include "MessagePresenterHook.h"

#include <cstdio>

namespace fennick {

namespace {
MessagePresenter g_presenter;
} // namespace

void SetMessagePresenter(MessagePresenter presenter)
{
    g_presenter = std::move(presenter);
}

namespace detail {

void presentMessage(const MessageBoxRequest& request)
{
    if (g_presenter) {
        g_presenter(request);
        return;
    }
    std::fprintf(stderr, "%s\n%s\n", request.caption.c_str(), request.text.c_str());
}

} // namespace detail

} // namespace fennick
