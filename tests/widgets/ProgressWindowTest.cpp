/*
 * Drives the progress window without any file search behind it. Calls that count results or set
 * texts only store values; the labels, found by object name, take them on when RefreshDisplay
 * runs. The later tests cover the ways of leaving the window, which hide it and raise
 * CancelPressed, and then its fixed size, flags and layout.
 */
#include "widgets/frmProgress.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A label that is not found gives a text naming it, so the comparison fails with that name instead
// of crashing on a null pointer.
QString label(const frmProgress& window, const char* name)
{
    auto* found = window.findChild<QLabel*>(QLatin1String(name));
    return found ? found->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

TEST(frmProgress, StartsAtZeroWithEmptyTexts)
{
    frmProgress window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Searching..."));
    for (const char* name : {"lblNumFilesProcessed", "lblNumOk", "lblNumErrors", "lblNumWarnings", "lblFileCount"})
        EXPECT_EQ(label(window, name), QStringLiteral("0")) << name;
    EXPECT_EQ(label(window, "lblDirectory"), QString());
    EXPECT_EQ(label(window, "lblFile"), QString());
}

TEST(frmProgress, LabelsChangeOnlyOnRefresh)
{
    frmProgress window;
    for (int i = 0; i < 3; ++i)
        window.IncNumFilesProcessed();
    window.IncOk();
    window.IncOk();
    window.IncErrors();
    window.setDirectory(QStringLiteral("/music/<b>Bands</b>"));
    window.setFileName(QStringLiteral("Motörhead.mp3"));
    // The counters and the folder are already set here, yet the labels must still show the
    // starting state.
    EXPECT_EQ(label(window, "lblNumFilesProcessed"), QStringLiteral("0"));
    EXPECT_EQ(label(window, "lblDirectory"), QString());

    window.RefreshDisplay();
    EXPECT_EQ(label(window, "lblNumFilesProcessed"), QStringLiteral("3"));
    EXPECT_EQ(label(window, "lblNumOk"), QStringLiteral("2"));
    EXPECT_EQ(label(window, "lblNumErrors"), QStringLiteral("1"));
    EXPECT_EQ(label(window, "lblNumWarnings"), QStringLiteral("0"));
    EXPECT_EQ(label(window, "lblFileCount"), QStringLiteral("3"));
    EXPECT_EQ(label(window, "lblDirectory"), QStringLiteral("/music/<b>Bands</b>"));
    // With plain text the <b> in the folder name stays visible as characters instead of turning
    // into bold type.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblDirectory"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(label(window, "lblFile"), QStringLiteral("Motörhead.mp3"));

    window.IncWarnings();
    window.RefreshDisplay();
    EXPECT_EQ(label(window, "lblNumWarnings"), QStringLiteral("1"));
    // lblFileCount is the sum of the three outcomes: 2 ok + 1 error + 1 warning = 4. The processed
    // counter had no fourth call, so the two numbers are independent although both read 3 before.
    EXPECT_EQ(label(window, "lblFileCount"), QStringLiteral("4"));
}

TEST(frmProgress, CancelHidesAndRaisesOnceClosingRaisesAgain)
{
    frmProgress window;
    int raised = 0;
    QObject::connect(&window, &frmProgress::CancelPressed, [&raised] { ++raised; });
    window.show();
    // One click must hide the window and raise the signal exactly once, not once for the button
    // and again for the hiding.
    window.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(raised, 1);

    // The owner unloading the hidden window.
    window.close();
    EXPECT_EQ(raised, 2);

    window.show();
    window.close();
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(raised, 3);

    window.show();
    // reject() is called directly, so this checks the dialog's own path and not the key press.
    window.reject(); // Escape
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(raised, 4);
}

TEST(frmProgress, FixedToolWindowOnTopWithCentredCancel)
{
    frmProgress window;
    window.show();
    EXPECT_EQ(window.size(), QSize(310, 174));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.isModal());
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    // The same integer division as here is expected of the window, so an odd remainder rounds
    // down.
    EXPECT_EQ(cancel->x(), (window.width() - cancel->width()) / 2);
    window.close();
}

} // namespace
