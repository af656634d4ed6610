#pragma once

#include <QPointer>
#include <memory>

class IFrame;
class ModuleHost;

// The program-wide way for a page to bring itself to the front.
class FrameFunctions {
public:
    // Shows theFrame's page and selects its node when another node is selected.
    void Show(IFrame* theFrame);
    // The main window's host registers itself once while it loads.
    void MainForm(ModuleHost* host);

private:
    QPointer<ModuleHost> m_host;
};

// Created by the start-up code before the main window and destroyed after it.
extern std::unique_ptr<FrameFunctions> g_pFrameFunctions;
