/*
 * Fixes what callers get when they ask a page for an interface: a pointer where the page's class
 * offers it, null where it does not. Reaching an interface is no promise that its optional members
 * work, since those listed here throw instead of returning a default, and a caller has to catch
 * that.
 */
#include "TestPages.h"

#include <gtest/gtest.h>

TEST(Interfaces, PagesAreFoundByTheirInterfacesOnly)
{
    TestPage plain(QStringLiteral("ucPlayer"), QStringLiteral("Player"), QStringLiteral("1.1.8"));
    CancelPage editor(QStringLiteral("ucTagEditor"), QStringLiteral("ID3v1x Tag Editor"), QStringLiteral("V2.0.0"));
    QWidget widget;

    EXPECT_NE(qobject_cast<IFrame*>(&plain), nullptr);
    EXPECT_EQ(qobject_cast<ICancelActivity*>(&plain), nullptr);
    EXPECT_EQ(qobject_cast<IFolderExplorer*>(&plain), nullptr);
    EXPECT_NE(qobject_cast<IFrame*>(&editor), nullptr);
    EXPECT_NE(qobject_cast<ICancelActivity*>(&editor), nullptr);
    EXPECT_NE(qobject_cast<IFolderExplorer*>(&editor), nullptr);
    EXPECT_NE(qobject_cast<IPageLifecycle*>(&editor), nullptr);
    EXPECT_EQ(qobject_cast<IFrame*>(&widget), nullptr);
}

TEST(Interfaces, OptionalMembersAreNotImplemented)
{
    TestPage page(QStringLiteral("ucPlayer"), QStringLiteral("Player"), QStringLiteral("1.1.8"));
    IFrame* frame = &page;
    // Wrapping the calls in lambdas lets one loop check getters and setters alike.
    const std::vector<std::function<void()>> members = {
        [&] { frame->AppDescription(); }, [&] { frame->ShowInMenu(); },        [&] { frame->AppMenu(); },
        [&] { frame->AppIconText(); },    [&] { frame->BaseNodeKey(); },       [&] { frame->setBaseNodeKey({}); },
        [&] { frame->BaseNodeText(); },   [&] { frame->setBaseNodeText({}); }, [&] { frame->AppToolbar(); }};
    for (const auto& member : members) {
        try {
            member();
            // Reached only if the member returned normally; the loop still goes on to the next
            // one.
            ADD_FAILURE() << "no failure";
        } catch (const AppError& e) {
            // The COM code for "not implemented" has its top bit set, so as a signed 32-bit number
            // it is -2147467263.
            EXPECT_EQ(e.Number, static_cast<int32_t>(0x80004001u));
            EXPECT_EQ(e.Source, QString());
            EXPECT_EQ(e.Description, QString());
        }
    }
}
