/*
 * Checks which captions the Window menu shows after pages are added in a given order. A helper
 * builds a fresh menu around one placeholder item, adds a page for each title and returns the
 * captions of the visible items; on the way it checks that page items carry their page's key as
 * tag. The test compares those captions with a table of expected orders.
 */
#include "shell/WindowMenu.h"
#include "TestPages.h"
#include "shell/MenuItemArray.h"

#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Builds the Window menu from pages given by title, "Info" being the information page.
QStringList windowMenuFor(const QStringList& titles)
{
    QMenu menu;
    MenuItemArray items(&menu, menu.addAction(QStringLiteral("No window available")));
    WindowMenu windows;
    windows.Create(&items, nullptr);
    // Owns the pages, because AddWindow is handed plain pointers; they live until the captions and
    // tags have been read.
    std::vector<std::unique_ptr<TestPage>> pages;
    for (const QString& title : titles) {
        if (title == QLatin1String("Info"))
            pages.push_back(std::make_unique<InfoPage>(QStringLiteral("ucAppInfo"), title, QStringLiteral("1")));
        else
            pages.push_back(std::make_unique<TestPage>(QStringLiteral("uc") + title, title, QStringLiteral("1")));
        windows.AddWindow(pages.back().get());
    }
    QStringList captions;
    for (int i = 0; i < items.count(); ++i)
        if (items.isVisible(i))
            captions.append(items.caption(i));
    // A separator keeps the information page's key; every page item carries its own.
    for (int i = 1; i < items.count(); ++i) {
        // Item 0, which began as the placeholder, is left out of this check. A page titled A was
        // made with the key ucA, so its item must carry the tag ucA.
        if (items.caption(i) != QLatin1String("-") && items.caption(i) != QLatin1String("Info")) {
            EXPECT_EQ(items.tag(i), QStringLiteral("uc") + items.caption(i));
        }
    }
    return captions;
}
} // namespace

TEST(WindowMenu, InformationPageStaysLastBehindASeparatorUnlessRegisteredFirst)
{
    // In the third row Info arrives second, yet B and C still land before it, which gives A, B, C,
    // -, Info. When Info comes first it keeps that place and no separator appears.
    const struct {
        QStringList registered;
        QStringList menu;
    } cases[] = {
        {{"Playlist Editor", "Player", "Format Editor", "ID3v1x Tag Editor", "Info"},
         {"Playlist Editor", "Player", "Format Editor", "ID3v1x Tag Editor", "-", "Info"}},
        {{"Info", "A", "B"}, {"Info", "A", "B"}},
        {{"A", "Info", "B", "C"}, {"A", "B", "C", "-", "Info"}},
        {{"A", "B"}, {"A", "B"}},
        {{}, {"No window available"}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(windowMenuFor(row.registered), row.menu) << row.registered.join(',').toStdString();
}
