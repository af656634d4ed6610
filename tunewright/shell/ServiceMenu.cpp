/*
 * Fills a menu with services whose item tags hold their keys, so that a click needs only the tag
 * to call the service; until Create has supplied the menu, adding and clicking do nothing.
 */
#include "shell/ServiceMenu.h"

#include "core/IServiceCall.h"
#include "core/ServiceManager.h"
#include "shell/MenuItemArray.h"

void ServiceMenu::Create(MenuItemArray* theServiceMenu, ServiceManager* theServiceManager)
{
    m_items = theServiceMenu;
    m_serviceManager = theServiceManager;
}

void ServiceMenu::AddService(const std::shared_ptr<IServiceCall>& theServiceCall)
{
    if (!m_items || !theServiceCall)
        return;
    int position = m_items->load();
    // Only the last item is compared, so a publisher's services share one group only when added in
    // a row. With one service at 1 and another publisher's next, the separator takes 2 and the
    // service 3.
    if (position > 1 && m_serviceManager) {
        const QString previous = m_serviceManager->GetPublisherFromKey(m_items->tag(position - 1));
        if (previous != m_serviceManager->GetPublisherFromKey(theServiceCall->Key())) {
            m_items->setCaption(position, QStringLiteral("-"));
            m_items->setTag(position, theServiceCall->Key());
            m_items->setVisible(position, true);
            position = m_items->load();
        }
    }
    m_items->setCaption(position, theServiceCall->Name());
    m_items->setTag(position, theServiceCall->Key());
    m_items->setVisible(position, true);
    m_items->setVisible(0, false);
}

void ServiceMenu::MenuClick(int index, const QVariant& Parameter)
{
    if (index <= 0 || !m_items || !m_serviceManager || index >= m_items->count())
        return;
    m_serviceManager->CallService(m_items->tag(index), Parameter);
}
