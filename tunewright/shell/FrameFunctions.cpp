/*
 * Brings a page to the front through the registered host; until MainForm has run, Show does
 * nothing.
 */
#include "shell/FrameFunctions.h"

#include "shell/IFrame.h"
#include "shell/ModuleHost.h"

std::unique_ptr<FrameFunctions> g_pFrameFunctions;

void FrameFunctions::Show(IFrame* theFrame)
{
    if (!theFrame || !m_host)
        return;
    const QString key = theFrame->Key();
    // The node is selected only after the page was shown.
    if (m_host->ShowFrame(key) && m_host->SelectedFrameKey() != key)
        m_host->SelectModuleNode(key);
}

void FrameFunctions::MainForm(ModuleHost* host)
{
    m_host = host;
}
