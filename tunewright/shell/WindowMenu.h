#pragma once

class IFrame;
class MenuItemArray;
class ModuleHost;

// The Window menu's page items: one per registered page in registration order, the information page
// last behind a separator unless it was registered first.
class WindowMenu {
public:
    void Create(MenuItemArray* theWindowMenu, ModuleHost* theMainFrame);
    void AddWindow(IFrame* theWindow);
    // Shows the page of the item at this position and selects its node; 0 and below do nothing.
    void MenuClick(int index);

private:
    MenuItemArray* m_items = nullptr;
    ModuleHost* m_mainFrame = nullptr;
    int m_infoPosition = 0;
};
