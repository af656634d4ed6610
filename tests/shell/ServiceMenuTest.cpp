/*
 * Checks how offered services become menu items and how a click finds its way back to the
 * publisher. Publishers attach their services to a shared registry, the menu adds an item per
 * offered service, and a click leads through the service's key to its publisher, which records the
 * call. One test fills a bare menu by hand; the other goes through the host and the registry's
 * notification.
 */
#include "shell/ServiceMenu.h"
#include "HostFixture.h"
#include "core/GenericService.h"
#include "core/IServicePublisher.h"

namespace {
// Writes each call down as id, bar and parameter, so service 1 called with x gives "1|x".
class RecordingPublisher : public IServicePublisher {
public:
    explicit RecordingPublisher(QString key) : m_key(std::move(key)) {}
    QStringList calls;
    void CallService(const std::shared_ptr<IService>& theService) override
    {
        calls.append(QString::number(theService->ID()) + QLatin1Char('|') + theService->Parameter().toString());
    }
    QString Key() const override { return m_key; }

private:
    QString m_key;
};

std::shared_ptr<GenericService> service(int id, const QString& publisher, const QString& name)
{
    auto record = std::make_shared<GenericService>();
    record->setID(id);
    record->setPublisherKey(publisher);
    record->setName(name);
    record->setDescription(name);
    return record;
}
} // namespace

class ServiceMenuTest : public HostFixture {};

TEST_F(ServiceMenuTest, PublishersAreSeparatedAndClicksCallTheItemsService)
{
    RecordingPublisher pubA(QStringLiteral("pubA")), pubB(QStringLiteral("pubB"));
    // Both publishers use id 1, so an id alone does not name a service; the keys below join id and
    // publisher, as in 1_pubB.
    services.AttachService(&pubA, service(1, QStringLiteral("pubA"), QStringLiteral("First A")));
    services.AttachService(&pubA, service(2, QStringLiteral("pubA"), QStringLiteral("Second A")));
    services.AttachService(&pubB, service(1, QStringLiteral("pubB"), QStringLiteral("First B")));

    // The player's way: its own menu, without the main window.
    QMenu menu;
    MenuItemArray items(&menu, menu.addAction(QStringLiteral("No service available")));
    ServiceMenu serviceMenu;
    serviceMenu.Create(&items, &services);
    const std::pair<const char*, const char*> offered[] = {
        {"1_pubA", "First A"}, {"2_pubA", "Second A"}, {"1_pubB", "First B"}};
    for (const auto& [key, name] : offered) {
        auto call = std::make_shared<GenericService>();
        call->setKey(QLatin1String(key));
        call->setName(QLatin1String(name));
        serviceMenu.AddService(call);
    }

    // One placeholder, three services and one separator where the publisher changes from pubA to
    // pubB make five.
    ASSERT_EQ(items.count(), 5);
    EXPECT_FALSE(items.isVisible(0));
    EXPECT_EQ((QStringList{items.caption(1), items.caption(2), items.caption(3), items.caption(4)}),
              (QStringList{QStringLiteral("First A"), QStringLiteral("Second A"), QStringLiteral("-"),
                           QStringLiteral("First B")}));
    // Index 3 is the separator, which carries the key of the service added right after it.
    EXPECT_EQ(items.tag(3), QStringLiteral("1_pubB"));

    // Index 0 is the hidden placeholder, and a click on it calls nobody; index 4 is First B,
    // behind the separator.
    serviceMenu.MenuClick(0, QStringLiteral("x"));
    serviceMenu.MenuClick(4, QStringLiteral("x"));
    EXPECT_TRUE(pubA.calls.isEmpty());
    EXPECT_EQ(pubB.calls, QStringList{QStringLiteral("1|x")});
}

TEST_F(ServiceMenuTest, MainWindowServicesMenuIsFilledByNotifyAndStaysHidden)
{
    RecordingPublisher editor(QStringLiteral("ucTagEditor"));
    services.AttachService(&editor, service(1, QStringLiteral("ucTagEditor"), QStringLiteral("Edit MP3-Tag")));
    services.AttachService(&editor, service(2, QStringLiteral("ucTagEditor"), QStringLiteral("Play File")));
    makeHost();
    // The caller has to be registered before Notify, which offers it the services attached
    // earlier.
    services.RegisterServiceCaller(host.get());
    services.Notify();

    EXPECT_EQ(host->Name(), QStringLiteral("frmFrame"));
    EXPECT_FALSE(serviceMenu->menuAction()->isVisible());
    const QList<QAction*> actions = serviceMenu->actions();
    // The placeholder and two services; a single publisher needs no separator.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions.at(0)->isVisible());
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Edit MP3-Tag"));
    EXPECT_EQ(actions.at(2)->text(), QStringLiteral("Play File"));

    actions.at(2)->trigger();
    EXPECT_EQ(editor.calls, QStringList{QStringLiteral("2|")}) << "the main window passes an empty parameter";
}
