#pragma once

#include <QVariant>
#include <memory>

class IServiceCall;
class MenuItemArray;
class ServiceManager;

// A menu of published services, one item per service, a separator between publishers. Used by the
// main window's Services menu and by the player with its own menu.
class ServiceMenu {
public:
    // theServiceMenu's item 0 reads "No service available".
    void Create(MenuItemArray* theServiceMenu, ServiceManager* theServiceManager);
    void AddService(const std::shared_ptr<IServiceCall>& theServiceCall);
    // Calls the service of the item at this position with Parameter; 0 and below do nothing.
    void MenuClick(int index, const QVariant& Parameter);

private:
    MenuItemArray* m_items = nullptr;
    ServiceManager* m_serviceManager = nullptr;
};
