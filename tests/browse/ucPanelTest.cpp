/*
 * Checks a caption bar with a close button: which events it raises, how its caption is shown and
 * stored, and where its parts sit after a resize. partsOf finds the two inner widgets for the
 * tests to click or measure, and a property bag carries the caption from one panel to another.
 * Sizes mix twips and pixels, at 15 twips to the pixel.
 */
#include "browse/ucPanel.h"
#include "core/PropertyBag.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Parts {
    QLabel* caption;
    QToolButton* close;
};

// Looks the children up by object name, so renaming one in the panel gives a null pointer here.
Parts partsOf(ucPanel& panel)
{
    return {panel.findChild<QLabel*>(QStringLiteral("txtCaption")),
            panel.findChild<QToolButton*>(QStringLiteral("tbrClose"))};
}

TEST(ucPanel, CloseButtonRaisesCloseClickOnce)
{
    ucPanel panel;
    int raised = 0;
    QObject::connect(&panel, &ucPanel::CloseClick, [&raised] { ++raised; });
    ASSERT_NE(partsOf(panel).close, nullptr);
    partsOf(panel).close->click();
    EXPECT_EQ(raised, 1);
}

TEST(ucPanel, SecondEventComesOnlyFromItsPrivateRoutine)
{
    ucPanel panel;
    int closes = 0;
    int panelClicks = 0;
    QObject::connect(&panel, &ucPanel::CloseClick, [&closes] { ++closes; });
    QObject::connect(&panel, &ucPanel::PanelClick, [&panelClicks] { ++panelClicks; });
    partsOf(panel).close->click();
    EXPECT_EQ(panelClicks, 0);
    // Calls the routine by name through Qt's meta-object, which works whatever its C++ access
    // level.
    ASSERT_TRUE(QMetaObject::invokeMethod(&panel, "panelClicked"));
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(closes, 1);
    // Declared after CloseClick: the events keep their order.
    const QMetaObject* meta = panel.metaObject();
    EXPECT_LT(meta->indexOfSignal("CloseClick()"), meta->indexOfSignal("PanelClick()"));
}

TEST(ucPanel, CaptionIsPlainReadOnlyText)
{
    ucPanel panel;
    EXPECT_EQ(panel.Caption(), QString());
    panel.setCaption(QStringLiteral("<b>Motörhead</b> & Co.mp3"));
    EXPECT_EQ(panel.Caption(), QStringLiteral("<b>Motörhead</b> & Co.mp3"));
    const Parts parts = partsOf(panel);
    ASSERT_NE(parts.caption, nullptr);
    EXPECT_EQ(parts.caption->textFormat(), Qt::PlainText);
    EXPECT_FALSE(parts.caption->textInteractionFlags().testFlag(Qt::TextEditable));
}

TEST(ucPanel, CaptionPersistsUnderPOnlyWhenNotEmpty)
{
    ucPanel panel;
    PropertyBag empty;
    panel.WriteProperties(empty);
    // Getting the passed default back shows that nothing was stored under p.
    EXPECT_EQ(empty.ReadProperty(QStringLiteral("p"), QStringLiteral("none")).toString(), QStringLiteral("none"));

    panel.setCaption(QStringLiteral("Café.mp3"));
    PropertyBag saved;
    panel.WriteProperties(saved);
    EXPECT_EQ(saved.ReadProperty(QStringLiteral("p")).toString(), QStringLiteral("Café.mp3"));

    ucPanel restored;
    restored.ReadProperties(saved);
    EXPECT_EQ(restored.Caption(), QStringLiteral("Café.mp3"));
    // Reading a bag without the entry clears a caption set before.
    restored.ReadProperties(empty);
    EXPECT_EQ(restored.Caption(), QString());
}

TEST(ucPanel, BarMeasuresInTwips)
{
    ucPanel panel;
    EXPECT_EQ(panel.PanelTop(), 0);
    EXPECT_EQ(panel.PanelHeight(), 330);
}

TEST(ucPanel, NarrowPanelKeepsCaptionWidthButMovesButton)
{
    ucPanel panel;
    const Parts parts = partsOf(panel);
    const int button = parts.close->width();
    panel.show();

    // 300 px = 4500 twips: the caption is 4500 - 90 - button - 50 twips wide and the button sits
    // 50 twips (3 px) from the right edge.
    panel.resize(300, 22);
    // Without the button, 4500 - 90 - 50 = 4360 twips are 290.67 px, rounded to 291.
    EXPECT_EQ(parts.caption->width(), 291 - button);
    EXPECT_EQ(parts.close->x(), 300 - button - 3);
    EXPECT_EQ(parts.caption->x(), 6);

    // With 2 px left beside the button the caption width would come out negative (30 - 140 = -110
    // twips), so the earlier width stays. The button still moves, to 2 - 3 = -1.
    panel.resize(button + 2, 22);
    EXPECT_EQ(parts.caption->width(), 291 - button);
    EXPECT_EQ(parts.close->x(), -1);
}

} // namespace
