/*
 * Drives a real Glidepane inside a shown host window and checks what its parts, found by object
 * name, do. Content handed to ScrollContent becomes a child of picContainer, and slider values in
 * twips move that surface by a fifteenth as many pixels in the opposite direction. Several tests
 * follow ownership, since content changes its parent on the way in and again when the control is
 * destroyed. Others cover saved properties, access by name, automatic resizing and the wheel.
 * Geometry is worked out only once the control is shown, so most tests show the host first.
 */
#include "glidepane/Glidepane.h"
#include "glidepane/Common.h"
#include "glidepane/PropertyBag.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace GlidepaneLib;

namespace {

// A shown host window with a Glidepane and a content widget of its own, sizes in pixels.
struct Hosted {
    // Owns the pane and the content through Qt's parent links; the two raw pointers below only
    // refer to them.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    Glidepane* pane = nullptr;
    QWidget* content = nullptr;

    // The content starts as the pane's sibling, so the host is the parent it should return to.
    // Showing the host comes last and shows both children with it.
    Hosted(QSize paneSize, QSize contentSize)
    {
        host->resize(900, 900);
        pane = new Glidepane(host.get());
        pane->InitProperties();
        pane->setGeometry(QRect(QPoint(0, 0), paneSize));
        content = new QWidget(host.get());
        content->setObjectName(QStringLiteral("picRightPanel"));
        content->resize(contentSize);
        host->show();
    }
    QWidget* part(const char* name) const { return pane->findChild<QWidget*>(QLatin1String(name)); }
    QScrollBar* bar(const char* name) const { return pane->findChild<QScrollBar*>(QLatin1String(name)); }
};

} // namespace

TEST(Glidepane, TakesContentInScrollsBothWaysAndHandsItBackWhenDestroyed)
{
    // 400 x 300 px is 6000 x 4500 twips; the content 12000 x 9000.
    Hosted h({400, 300}, {800, 600});
    h.pane->ScrollContent(h.content);
    QWidget* surface = h.part("picContainer");
    ASSERT_EQ(h.content->parentWidget(), surface);
    EXPECT_EQ(h.content->pos(), QPoint(0, 0));
    EXPECT_FALSE(h.content->isHidden());
    EXPECT_EQ(surface->size(), QSize(800, 600));

    // 6000 less the bar's 255, the distances' 160 and 50 more gives 5535; the height is 4500 - 255
    // - 160 - 50 = 4035.
    EXPECT_EQ(h.pane->ScaleWidth(), 5535);
    EXPECT_EQ(h.pane->ScaleHeight(), 4035);
    // The viewport sits inside the frame's 1 px line.
    EXPECT_EQ(h.part("picBorder")->geometry(), QRect(6, 6, 369, 269));
    QScrollBar* vertical = h.bar("scrVertical");
    QScrollBar* horizontal = h.bar("scrHorizontal");
    EXPECT_EQ(vertical->geometry(), QRect(383, 0, 17, 283));
    EXPECT_EQ(horizontal->geometry(), QRect(0, 283, 383, 17));
    // The maximum is the part of the content that does not fit: 9000 - 4035 = 4965 down and 12000
    // - 5535 = 6465 across. A tenth of 4965 is 496.5, rounded to the even 496. At 15 twips to the
    // pixel the full values move the surface by 331 and 431 pixels.
    EXPECT_EQ(vertical->maximum(), 4965);
    EXPECT_EQ(vertical->singleStep(), 496);
    EXPECT_EQ(vertical->pageStep(), 993);
    EXPECT_EQ(horizontal->maximum(), 6465);

    QSignalSpy vertChanges(h.pane, &Glidepane::SliderVertChange);
    QSignalSpy horChanges(h.pane, &Glidepane::SliderHorChange);
    h.pane->setSliderVertValue(4965);
    EXPECT_EQ(surface->pos(), QPoint(0, -331));
    h.pane->setSliderHorValue(6465);
    EXPECT_EQ(surface->pos(), QPoint(-431, -331));
    EXPECT_EQ(vertChanges.count(), 1);
    EXPECT_EQ(horChanges.count(), 1);

    // Outside 0 to the maximum: ignored without a signal.
    for (int value : {-1, 4966})
        h.pane->setSliderVertValue(value);
    for (int value : {-1, 6466})
        h.pane->setSliderHorValue(value);
    EXPECT_EQ(h.pane->SliderVertValue(), 4965);
    EXPECT_EQ(h.pane->SliderHorValue(), 6465);
    EXPECT_EQ(vertChanges.count(), 1);
    EXPECT_EQ(horChanges.count(), 1);

    // The guard turns null if the content dies with the pane. Deleting the pane by hand is fine
    // for the host, because a destroyed child takes itself off its parent's list.
    QPointer<QWidget> content = h.content;
    delete h.pane;
    ASSERT_FALSE(content.isNull());
    EXPECT_EQ(content->parentWidget(), h.host.get());
}

TEST(Glidepane, ContentWithoutAParentIsLeftParentlessWhenTheControlGoes)
{
    Hosted h({400, 300}, {10, 10});
    // The test owns this widget. Were it still a child of the surface when the pane goes, the pane
    // would delete it and the unique_ptr would delete it a second time.
    auto loose = std::make_unique<QWidget>();
    loose->resize(100, 100);
    h.pane->ScrollContent(loose.get());
    ASSERT_EQ(loose->parentWidget(), h.part("picContainer"));
    delete h.pane;
    EXPECT_EQ(loose->parentWidget(), nullptr);
}

TEST(Glidepane, ContentDiesOnceWithItsOwnerWhenTheOwnerGoesFirst)
{
    auto h = std::make_unique<Hosted>(QSize(400, 300), QSize(800, 600));
    h->pane->ScrollContent(h->content);
    auto* page = new QWidget(h->content);
    QPointer<QWidget> content = h->content;
    QPointer<QWidget> pageGuard = page;
    QPointer<Glidepane> pane = h->pane;
    // The content now sits inside the pane, and both die with the host. The guards show only that
    // everything is gone; a second delete would show as a crash, not as a failed check.
    h.reset();
    EXPECT_TRUE(pane.isNull());
    EXPECT_TRUE(content.isNull());
    EXPECT_TRUE(pageGuard.isNull());
}

TEST(Glidepane, ContentThatFitsAfterGrowingScrollsBackToTheTopOnce)
{
    // Content 300 x 500 px (4500 x 7500 twips) against a viewport 4035 twips high.
    Hosted h({400, 300}, {300, 500});
    h.pane->ScrollContent(h.content);
    QScrollBar* vertical = h.bar("scrVertical");
    ASSERT_EQ(vertical->maximum(), 3465);
    h.pane->setSliderVertValue(3465);

    QSignalSpy vertChanges(h.pane, &Glidepane::SliderVertChange);
    // A visible widget gets its resize event before resize() returns, so the results can be read
    // at once. The viewport is now 10500 - 255 - 160 - 50 = 10035 twips high, more than the
    // content's 7500.
    h.pane->resize(400, 700);
    EXPECT_EQ(h.pane->SliderVertValue(), 0);
    EXPECT_EQ(h.part("picContainer")->pos(), QPoint(0, 0));
    EXPECT_EQ(vertChanges.count(), 1);
    EXPECT_FALSE(vertical->isEnabled());

    // Already disabled: left alone and silent.
    h.pane->resize(400, 720);
    EXPECT_EQ(vertChanges.count(), 1);

    // The disabled bar keeps its last maximum, and a write within it still scrolls.
    EXPECT_EQ(vertical->maximum(), 3465);
    h.pane->setSliderVertValue(150);
    EXPECT_EQ(h.part("picContainer")->pos(), QPoint(0, -10));
    EXPECT_EQ(vertChanges.count(), 2);
}

TEST(Glidepane, TheSameContentHandedOverAgainStaysShownAndGetsNewRanges)
{
    Hosted h({400, 300}, {300, 500});
    h.pane->ScrollContent(h.content);
    h.content->resize(300, 800);
    // The second call has to pick up the new size, 800 pixels or 12000 twips. Qt hides a widget
    // when its parent is set, so handing over the same content must not leave it hidden.
    h.pane->ScrollContent(h.content);
    EXPECT_FALSE(h.content->isHidden());
    EXPECT_EQ(h.part("picContainer")->size(), QSize(300, 800));
    EXPECT_EQ(h.bar("scrVertical")->maximum(), 12000 - 4035);
}

TEST(Glidepane, WithoutBarsTheFrameFillsTheControlAndHiddenBarsStillScroll)
{
    Hosted h({400, 300}, {800, 600});
    h.pane->setSliderAppereance(socNone);
    h.pane->ScrollContent(h.content);
    EXPECT_TRUE(h.bar("scrVertical")->isHidden());
    EXPECT_TRUE(h.bar("scrHorizontal")->isHidden());
    EXPECT_EQ(h.part("picFrame")->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(h.pane->ScaleWidth(), 5790);
    EXPECT_EQ(h.pane->ScaleHeight(), 4290);
    // Hiding a bar takes away neither its range nor its effect: the maximum is 9000 - 4290 = 4710,
    // so 3000 is accepted and moves the surface up by 200 pixels.
    h.pane->setSliderVertValue(3000);
    EXPECT_EQ(h.part("picContainer")->y(), -200);
}

TEST(Glidepane, WritesBeforeTheFirstShowChangeFlagsButNoGeometry)
{
    Glidepane pane;
    pane.resize(400, 300);
    QWidget* viewport = pane.findChild<QWidget*>(QStringLiteral("picBorder"));
    const QRect before = viewport->geometry();

    pane.setSliderAppereance(socHorizontalOnly);
    pane.setBorderVisible(false);
    pane.setBorder({80, 80, 80, 80});
    pane.setBorderInnerVisible(false);
    // isHidden() reads the widget's own flag and so answers before the window is shown;
    // isVisible() would be false for both bars here.
    EXPECT_TRUE(pane.findChild<QScrollBar*>(QStringLiteral("scrVertical"))->isHidden());
    EXPECT_FALSE(pane.findChild<QScrollBar*>(QStringLiteral("scrHorizontal"))->isHidden());
    EXPECT_FALSE(pane.BorderVisible());
    EXPECT_FALSE(pane.BorderInnerVisible());
    EXPECT_EQ(viewport->geometry(), before);
    EXPECT_EQ(pane.ScaleWidth(), 0);

    pane.show();
    // The first show does the layout with all the earlier writes. Without a vertical bar the width
    // is 6000 - 160 - 50 = 5790. With the border off, the viewport starts at 5 pixels (80 / 15)
    // instead of 6, as there is no frame line to clear.
    EXPECT_EQ(pane.ScaleWidth(), 5790);
    EXPECT_EQ(pane.ScaleHeight(), 4035);
    EXPECT_EQ(viewport->geometry(), QRect(5, 5, 386, 269));
    EXPECT_EQ(pane.findChild<QScrollBar*>(QStringLiteral("scrHorizontal"))->geometry(), QRect(0, 283, 400, 17));
}

TEST(Glidepane, AnythingButAForeignWidgetIsNotTakenIn)
{
    Hosted h({400, 300}, {800, 600});
    QWidget* surface = h.part("picContainer");
    const QSize before = surface->size();
    QObject notAWidget;
    // The pane, its own parts and the host must be refused because taking them in would tear the
    // control apart or make a widget its own ancestor. Null and an object that is no widget have
    // to pass without effect.
    QObject* refused[] = {nullptr,     &notAWidget, h.pane, surface, h.part("picFrame"), h.bar("scrVertical"),
                          h.host.get()};
    for (QObject* candidate : refused)
        h.pane->ScrollContent(candidate);
    EXPECT_TRUE(surface->children().isEmpty());
    EXPECT_EQ(surface->size(), before);
    EXPECT_EQ(h.bar("scrHorizontal")->parentWidget(), h.pane);
    EXPECT_EQ(h.pane->parentWidget(), h.host.get());
}

TEST(Glidepane, ControlsAreTheSixOwnPartsOnly)
{
    Hosted h({400, 300}, {800, 600});
    h.pane->ScrollContent(h.content);
    QStringList names;
    for (QWidget* part : h.pane->Controls())
        names << part->objectName();
    // The content is inside picContainer by now but must not be listed. The order is checked as
    // well.
    EXPECT_EQ(names,
              QStringList({"picFrame", "picBorder", "picContainer", "shpBorder", "scrVertical", "scrHorizontal"}));
}

TEST(Glidepane, ANewInstanceSavesTheBorderKeysInOrderWithoutTheSliderSetting)
{
    Glidepane pane;
    pane.InitProperties();
    PropertyBag bag;
    pane.WriteProperties(bag);
    // The distances are written even at their initial 80, because a missing key reads back as 0.
    // Showing both bars is the value read for a missing slider key, so that one can be left out.
    const std::vector<PropertyBag::Entry> expected = {
        {"BorderLeft", 80},           {"BorderRight", 80},     {"BorderTop", 80},     {"BorderBottom", 80},
        {"BorderInnerVisible", true}, {"BorderVisible", true}, {"AutoResize", false},
    };
    EXPECT_EQ(bag.entries(), expected);

    pane.setSliderAppereance(socNone);
    PropertyBag withSlider;
    pane.WriteProperties(withSlider);
    ASSERT_FALSE(withSlider.entries().empty());
    // A setting other than the default goes in front of the border keys.
    EXPECT_EQ(withSlider.entries().front(), PropertyBag::Entry("SliderAppereance", 0));
    EXPECT_EQ(withSlider.entries().size(), expected.size() + 1);

    // What was written reads back into the same state.
    Glidepane copy;
    copy.ReadProperties(withSlider);
    PropertyBag again;
    copy.WriteProperties(again);
    EXPECT_EQ(again.entries(), withSlider.entries());
}

TEST(Glidepane, AnEmptyBagGivesBothBarsAndNoDistances)
{
    Glidepane pane;
    // Reading a missing distance gives 0, not the 80 a new control starts with. A bag without
    // these keys therefore changes a fresh control.
    pane.ReadProperties(PropertyBag());
    EXPECT_EQ(pane.SliderAppereance(), socBoth);
    EXPECT_FALSE(pane.findChild<QScrollBar*>(QStringLiteral("scrVertical"))->isHidden());
    EXPECT_FALSE(pane.findChild<QScrollBar*>(QStringLiteral("scrHorizontal"))->isHidden());
    EXPECT_EQ(pane.Border(), (GlidepaneBorderDimension{0, 0, 0, 0}));
    EXPECT_TRUE(pane.BorderVisible());
    EXPECT_TRUE(pane.BorderInnerVisible());
    EXPECT_FALSE(pane.AutoResize());
}

TEST(Glidepane, OnlyTheSliderSettingTellsTheContainerItChanged)
{
    Glidepane pane;
    QSignalSpy changes(&pane, &Glidepane::PropertyChanged);
    pane.setBorderLeft(1);
    pane.setBorderRight(2);
    pane.setBorderTop(3);
    pane.setBorderBottom(4);
    pane.setBorder({5, 6, 7, 8});
    pane.setBorderVisible(false);
    pane.setBorderInnerVisible(false);
    pane.setAutoResize(true);
    EXPECT_EQ(changes.count(), 0);
    // Stored unvalidated: an unknown setting shows no bar and reads back as written.
    pane.setSliderAppereance(7);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), QStringLiteral("SliderAppereance"));
    EXPECT_EQ(pane.SliderAppereance(), 7);
    EXPECT_TRUE(pane.findChild<QScrollBar*>(QStringLiteral("scrVertical"))->isHidden());
}

TEST(Glidepane, PropertiesAndMethodsAnswerByName)
{
    Hosted h({400, 300}, {800, 600});
    ASSERT_TRUE(QMetaObject::invokeMethod(h.pane, "ScrollContent", Q_ARG(QObject*, h.content)));
    EXPECT_EQ(h.content->parentWidget(), h.part("picContainer"));
    EXPECT_TRUE(h.pane->setProperty("BorderLeft", 230));
    // The name BorderLeft reaches the second member of the dimension, and the write lays the shown
    // control out again at once: 5745 - 230 - 80 - 50 = 5385.
    EXPECT_EQ(h.pane->property("ScaleWidth").toInt(), 5745 - 230 - 80 - 50);
    const auto border = h.pane->property("Border").value<GlidepaneBorderDimension>();
    EXPECT_EQ(border, (GlidepaneBorderDimension{80, 230, 80, 80}));
    // ScaleWidth can be read by name but not written, so setProperty() returns false.
    EXPECT_FALSE(h.pane->setProperty("ScaleWidth", 1));
    EXPECT_TRUE(QMetaObject::invokeMethod(h.pane, "ResizeScrollContent"));
}

TEST(Glidepane, SetParentObjectMovesAWidgetAndKeepsItShown)
{
    Hosted h({400, 300}, {800, 600});
    // Declared after the host, so it is destroyed first; it takes the content with it and leaves
    // the host's list of children.
    QWidget target(h.host.get());
    h.pane->SetParentObject(h.content, &target);
    EXPECT_EQ(h.content->parentWidget(), &target);
    EXPECT_FALSE(h.content->isHidden());
    // A widget never goes into its own child.
    auto* child = new QWidget(h.content);
    h.pane->SetParentObject(h.content, child);
    EXPECT_EQ(h.content->parentWidget(), &target);
}

TEST(Glidepane, AutoResizeFollowsTheHostWindow)
{
    Hosted h({100, 100}, {10, 10});
    IAutoResizeParent& resizer = *h.pane;
    EXPECT_FALSE(resizer.Enable());
    resizer.Enable(true);
    EXPECT_TRUE(h.pane->AutoResize());
    h.host->resize(500, 400);
    // The pane may follow only after events have run, so this polls for up to two seconds instead
    // of checking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.pane->geometry() == QRect(0, 0, 500, 400); }, 2000));

    h.pane->setAutoResize(false);
    h.host->resize(600, 450);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.host->size() == QSize(600, 450); }, 2000));
    // Handles whatever the resize still has queued. Without this, a pane that followed late would
    // go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(h.pane->geometry(), QRect(0, 0, 500, 400));

    IAutoResizeParent plain;
    EXPECT_FALSE(plain.Enable());
}

TEST(Glidepane, TheWheelScrollsTheOfferedBarOnly)
{
    Hosted h({400, 300}, {800, 600});
    h.pane->ScrollContent(h.content);
    // A real wheel event over the content climbs to the control; Qt does not climb with a synthesized one.
    auto wheel = [&](QPoint delta) {
        // An angle delta of 120 is one notch of a common wheel; negative values scroll down or to
        // the right.
        QWheelEvent event(QPointF(10, 10), h.pane->mapToGlobal(QPointF(10, 10)), QPoint(), delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(h.pane, &event);
    };
    wheel({0, -120});
    EXPECT_GT(h.pane->SliderVertValue(), 0);
    EXPECT_EQ(h.pane->SliderHorValue(), 0);
    wheel({-120, 0});
    EXPECT_GT(h.pane->SliderHorValue(), 0);

    // A hidden bar is not offered to the wheel.
    h.pane->setSliderAppereance(socNone);
    // Read after the bars are hidden, so a value changed by that layout is not blamed on the
    // wheel.
    const int before = h.pane->SliderVertValue();
    wheel({0, -120});
    EXPECT_EQ(h.pane->SliderVertValue(), before);
}

TEST(Glidepane, ANewControlIsANewlyPlacedInstanceBeforeAnythingReadsIt)
{
    Glidepane pane;
    // Neither InitProperties nor ReadProperties has run, so these values come from construction
    // alone.
    EXPECT_EQ(pane.BorderLeft(), 80);
    EXPECT_EQ(pane.BorderRight(), 80);
    EXPECT_EQ(pane.BorderTop(), 80);
    EXPECT_EQ(pane.BorderBottom(), 80);
    EXPECT_TRUE(pane.BorderVisible());
    EXPECT_TRUE(pane.BorderInnerVisible());
    EXPECT_EQ(pane.SliderAppereance(), int(socBoth));
}

TEST(Glidepane, OnlyAPictureBoxIsTakenInAsContent)
{
    Hosted h({400, 300}, {800, 600});
    // QLabel inherits QFrame, so a cast to QFrame alone would let the label in although a plain
    // frame is accepted below.
    auto* label = new QLabel(QStringLiteral("text"), h.host.get());
    auto* button = new QPushButton(QStringLiteral("press"), h.host.get());
    for (QWidget* refused : std::initializer_list<QWidget*>{label, button}) {
        h.pane->ScrollContent(refused);
        EXPECT_EQ(refused->parentWidget(), h.host.get());
    }
    auto* framed = new QFrame(h.host.get());
    h.pane->ScrollContent(framed);
    EXPECT_EQ(framed->parentWidget(), h.part("picContainer"));
}

TEST(Glidepane, FitToContainerTakesTheContainersInnerArea)
{
    QFrame container;
    container.setFrameStyle(QFrame::Box | QFrame::Plain);
    container.setLineWidth(4);
    container.resize(300, 200);
    auto* pane = new Glidepane(&container);
    // Starts the pane away from the corner, so the expected position can only come from the call.
    // A 4 pixel line on each side leaves 300 - 8 = 292 by 200 - 8 = 192.
    pane->move(30, 30);
    Common::FitToContainer(pane);
    EXPECT_EQ(pane->geometry(), QRect(4, 4, 292, 192));
}
