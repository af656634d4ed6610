/*
 * Keeps the page items of a menu, each tagged with its page's key, which a click hands to the main
 * frame. m_infoPosition is the place of an information page kept last, or 0 while there is none;
 * Create resets it for the new menu.
 */
#include "shell/WindowMenu.h"

#include "shell/IFrame.h"
#include "shell/MenuItemArray.h"
#include "shell/ModuleHost.h"

void WindowMenu::Create(MenuItemArray* theWindowMenu, ModuleHost* theMainFrame)
{
    m_items = theWindowMenu;
    m_mainFrame = theMainFrame;
    m_infoPosition = 0;
}

void WindowMenu::AddWindow(IFrame* theWindow)
{
    if (!m_items || !theWindow)
        return;
    int position = m_items->load();
    // An information page registered first finds position 1, gets no separator and stays where it
    // is, as m_infoPosition remains 0.
    if (position > 1 && m_infoPosition == 0 && theWindow->IsInfoFrame()) {
        m_items->setCaption(position, QStringLiteral("-"));
        m_items->setTag(position, theWindow->Key());
        m_items->setVisible(position, true);
        position = m_items->load();
        m_infoPosition = position;
    }
    m_items->setCaption(position, theWindow->AppTitle());
    m_items->setTag(position, theWindow->Key());
    m_items->setVisible(position, true);
    m_items->setVisible(0, false);

    // The second test leaves out the call that has just placed the information page itself. With
    // the separator at 3 and that page at 4, a new page loads 5: it goes to 3, the information
    // page to 5 and the separator to 4.
    if (m_infoPosition != 0 && m_infoPosition != position) {
        // Move the new page up past the separator and the information page, which stays last.
        m_items->setCaption(position - 2, theWindow->AppTitle());
        m_items->setTag(position - 2, theWindow->Key());
        // Copied before the separator's caption overwrites the item below; that item keeps the
        // information page's key as its tag, as the separator had before.
        m_items->setCaption(position, m_items->caption(position - 1));
        m_items->setTag(position, m_items->tag(position - 1));
        m_items->setCaption(position - 1, QStringLiteral("-"));
        m_infoPosition = position;
    }
}

void WindowMenu::MenuClick(int index)
{
    if (index <= 0 || !m_items || !m_mainFrame || index >= m_items->count())
        return;
    const QString key = m_items->tag(index);
    m_mainFrame->ShowFrame(key);
    m_mainFrame->SelectModuleNode(key);
}
