/*
 * Builds the real windows and measures them: cut texts, overlapping controls, sizes and positions.
 * The first test repeats its measurements under two font sizes through underFonts, which changes
 * the application-wide font and puts it back; the others use the font as it stands. Windows are
 * created after the font is set, so their constructors already measure with it. The start screen
 * test also renders labels and compares where their ink begins.
 */
#include "ShellTestSupport.h"
#include "shell/frmAbout.h"
#include "shell/frmInfo.h"
#include "shell/frmInternetCheck.h"
#include "shell/frmStartScreen.h"
#include "shell/ucAppInfo.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs body under the desktop's default font and under a larger one, as another desktop may use.
void underFonts(const std::function<void(const QString& font)>& body)
{
    const QFont original = QApplication::font();
    // Needs a default font sized in points. A 10 pt font gives runs at 10 and 15 pt.
    for (const qreal points : {original.pointSizeF(), original.pointSizeF() * 1.5}) {
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        body(QStringLiteral("%1 pt").arg(points));
    }
    // A failed expectation, or an early return inside body, still comes back here, so later tests
    // start from the original font.
    QApplication::setFont(original);
}

// The first picture row in which a caption's text shows dark pixels.
int firstInkRow(QWidget& label)
{
    const QImage picture = label.grab().toImage();
    // Rows form the outer loop, so the first hit is the topmost one.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Skips mostly transparent pixels and light ones, such as the pale edges of smoothed
            // letters: black has grey value 0 and counts, a mid grey of 128 does not.
            if (qAlpha(pixel) > 128 && qGray(pixel) < 96)
                return y;
        }
    return -1;
}

} // namespace

TEST(TextFitTest, NoLabelCutsItsTextOnTheInformationPageAboutBoxInformationWindowAndVersionCheck)
{
    ProgramFolder folder;
    underFonts([](const QString& font) {
        ucAppInfo page;
        page.setHomePageURL(QStringLiteral("https://tunewright.example.org"));
        page.setHomePageDescription(QStringLiteral("Tunewright on the web"));
        page.show();
        EXPECT_TRUE(cutTexts(page).isEmpty()) << font.toStdString() << ": " << cutTexts(page).join(", ").toStdString();
        // The smallest permitted size is the hardest case for controls running into each other.
        page.resize(page.minimumSize());
        EXPECT_TRUE(overlappingControls(page).isEmpty())
            << font.toStdString() << ": " << overlappingControls(page).join(", ").toStdString();
        // A blank, not the text's end, between "Copyright:" and the copyright.
        const QWidget* caption = page.findChild<QLabel*>(QStringLiteral("Label3"));
        EXPECT_GT(page.findChild<QLabel*>(QStringLiteral("lblCopyright"))->x(), caption->geometry().right() + 1);

        frmAbout about;
        about.show();
        EXPECT_TRUE(cutTexts(about).isEmpty())
            << font.toStdString() << ": " << cutTexts(about).join(", ").toStdString();
        EXPECT_TRUE(overlappingControls(about).isEmpty()) << overlappingControls(about).join(", ").toStdString();

        frmInfo info;
        info.addComponentRows();
        info.show();
        EXPECT_TRUE(cutTexts(info).isEmpty()) << font.toStdString() << ": " << cutTexts(info).join(", ").toStdString();

        frmInternetCheck check;
        check.show();
        EXPECT_TRUE(cutTexts(check).isEmpty())
            << font.toStdString() << ": " << cutTexts(check).join(", ").toStdString();
        auto* cancel = check.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        EXPECT_LE(cancel->geometry().right(), check.width() - 1);
    });
}

TEST(TextFitTest, AboutBoxShowsTheProgramsPicture)
{
    frmAbout about;
    const auto* picture = about.findChild<QLabel*>(QStringLiteral("Image1"));
    // Asserted, since the pixel reads below need a real image.
    ASSERT_FALSE(picture->pixmap().isNull());
    const QImage image = picture->pixmap().toImage();
    // Not an empty frame: the picture has colour in it.
    EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), image.pixel(0, 0));
    EXPECT_EQ(picture->pixmap().size(), picture->size());
}

TEST(TextFitTest, InformationWindowOpensWithEveryColumnAndAsManyRowsAsTheScreenHolds)
{
    frmInfo info;
    info.addComponentRows();
    info.show();
    // Lets pending layout and resize events finish before sizes are read.
    QApplication::processEvents();
    auto* list = info.findChild<QTreeWidget*>(QStringLiteral("lvwInfo"));
    // The fallback limits come from this area. For 1920 by 1080 they are 1727 px of width (1728
    // less 1) and 917 px of height (918 less 1); the 1 allows for rounding.
    const QRect screen = info.screen()->availableGeometry();
    // Every column, or a window as wide as the screen leaves room for.
    EXPECT_TRUE(list->viewport()->width() >= list->header()->length() || info.width() >= screen.width() * 9 / 10 - 1)
        << list->header()->length() << " px of columns in " << info.width() << " px";
    const int rows = list->topLevelItemCount();
    // Whole-number division drops a partly visible row: 250 px at 20 px a row counts as 12. Row 0
    // stands for the height of the others, so the list must not be empty.
    const int shownRows = list->viewport()->height() / list->sizeHintForRow(0);
    // Every row, or a window as tall as the screen leaves room for.
    EXPECT_TRUE(shownRows >= rows || info.height() >= screen.height() * 17 / 20 - 1)
        << shownRows << " of " << rows << " rows in " << info.height() << " px";
    // Holds even where the screen-height alternative above has passed: at least 12 rows must show.
    EXPECT_GT(shownRows, 11);
}

TEST(TextFitTest, VersionCheckIsWideEnoughForItsCaption)
{
    // The window is not shown here, so its width and its children's places must already be right
    // after construction.
    frmInternetCheck check;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QString caption = check.windowTitle() + QStringLiteral(" \u2014 ") + QApplication::applicationDisplayName();
    EXPECT_GT(check.width(), QFontMetrics(bold).horizontalAdvance(caption));
    // The line stretches over the window and the buttons keep to its right edge.
    EXPECT_EQ(check.findChild<QWidget*>(QStringLiteral("frmLine"))->width(), check.width());
    // At 15 twips to a pixel, 1185 / 15 = 79.
    EXPECT_EQ(check.width() - check.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->x(), 79); // 1185 twips
}

TEST(TextFitTest, StartScreenCaptionsStandOnOneLine)
{
    frmStartScreen screen;
    screen.show();
    // Collects label position plus ink row in the order of the captions below. A label at y 40
    // with ink from row 6 and one at y 43 with ink from row 3 both give 46, so differing label
    // heights do not matter.
    QList<int> rows;
    for (const QString& text : {QStringLiteral("Music"), QStringLiteral("Fun"), QStringLiteral("ID Support")})
        for (QLabel* label : screen.findChildren<QLabel*>())
            if (label->text() == text)
                rows << label->y() + firstInkRow(*label);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[1], rows[2]);
    EXPECT_TRUE(cutTexts(screen).isEmpty()) << cutTexts(screen).join(", ").toStdString();
}
