#include "widgets/WindowPrompt.h"

#include "widgets/QtPrompt.h"

namespace {
WindowPrompt* g_replacement = nullptr;
}

WindowPrompt& windowPrompt()
{
    static QtPrompt real;
    return g_replacement ? *g_replacement : real;
}

void setWindowPrompt(WindowPrompt* replacement)
{
    g_replacement = replacement;
}
