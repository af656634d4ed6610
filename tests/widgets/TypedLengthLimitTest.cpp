#include "widgets/TypedLengthLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clicks behind the last character, as a user does to type on at the end.
void clickAtTheEnd(QLineEdit& box)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 3, box.height() / 2));
}

} // namespace

TEST(TypedLengthLimit, TextTheProgramSetsIsNeverLengthenedByTyping)
{
    QLineEdit box;
    new TypedLengthLimit(2, &box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    // Set before any typing and again after some: each time it is taken whole and then only shrinks.
    for (const QString& set : {QStringLiteral("255"), QStringLiteral("12345")}) {
        SCOPED_TRACE(set.toStdString());
        box.setText(set);
        EXPECT_EQ(box.text(), set);
        clickAtTheEnd(box);
        ASSERT_EQ(box.cursorPosition(), set.size());
        QTest::keyClicks(&box, QStringLiteral("123"));
        EXPECT_EQ(box.text(), set);
        QApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), set) << "nor by a paste";

        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, QStringLiteral("78"));
        EXPECT_EQ(box.text(), set.chopped(1)) << "shortened, it takes no more than it holds";
    }
}
