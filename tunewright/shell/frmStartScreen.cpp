#include "shell/frmStartScreen.h"

#include "core/AppVersion.h"
#include "shell/LabelFit.h"
#include "shell/ShellPictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

namespace {
// Fifteen twips make one pixel, which is 96 pixels to the inch, and adding 7 rounds to the
// nearest: 120 gives 127 / 15 = 8, while 7 gives 0 and 8 gives 1.
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}

QRect rectOf(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// &H00EAB32E and &H00C00000 in the platform's blue-green-red order.
const QColor kOutlineFill(0x2E, 0xB3, 0xEA);
const QColor kOutlineBorder(0x00, 0x00, 0xC0);
// &H00E0FFFF
const QColor kPanelFill(0xFF, 0xFF, 0xE0);

QLabel* textLabel(QWidget* parent, const QRect& place, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}
} // namespace

frmStartScreen::frmStartScreen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStartScreen"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    QFont bold = font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    // The design size, 440 by 318 pixels, is needed only until Form_Load has centred the window by
    // it.
    resize(px(6600), px(4770));

    auto* backgroundLabel = new QLabel(this);
    backgroundLabel->setGeometry(rectOf(120, 120, 5175, 2775));
    backgroundLabel->setFrameShape(QFrame::Box);
    backgroundLabel->setAutoFillBackground(true);
    QPalette panelPalette = backgroundLabel->palette();
    panelPalette.setColor(QPalette::Window, kPanelFill);
    backgroundLabel->setPalette(panelPalette);

    // Created after the background label, so it is stacked above it. Rectangles of the panel's
    // children count from the panel's corner, not the window's.
    auto* picturePanel = new QWidget(this);
    picturePanel->setObjectName(QStringLiteral("picPanel"));
    picturePanel->setGeometry(rectOf(240, 240, 4935, 2595));
    picturePanel->setAutoFillBackground(true);
    picturePanel->setPalette(panelPalette);

    auto* banner = new QLabel(picturePanel);
    banner->setGeometry(rectOf(120, 120, 4905, 735));
    QPixmap bannerPicture = ShellPictures::panel(banner->size());
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter painter(&bannerPicture);
        QFont bannerFont = font();
        bannerFont.setPointSize(18);
        painter.setFont(bannerFont);
        painter.setPen(Qt::white);
        // The text begins one picture height plus 8 pixels from the left: at 49 pixels high, that
        // is 57.
        painter.drawText(bannerPicture.rect().adjusted(bannerPicture.height() + 8, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, QGuiApplication::applicationDisplayName());
    }
    banner->setPixmap(bannerPicture);

    lblVersion = textLabel(picturePanel, rectOf(180, 960, 1995, 255));
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblMessage = textLabel(picturePanel, rectOf(2760, 960, 2175, 1575));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const int pictureLefts[] = {360, 1080, 1680, 2160};
    for (int i = 0; i < 4; ++i) {
        auto* picture = new QLabel(picturePanel);
        picture->setGeometry(rectOf(pictureLefts[i], 1320, 480, 480));
        picture->setPixmap(ShellPictures::emblem(picture->width()));
    }
    // The three captions share their top, so their texts stand on one line.
    textLabel(picturePanel, rectOf(360, 1800, 615, 255), QStringLiteral("Music"))
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textLabel(picturePanel, rectOf(1080, 1800, 495, 255), QStringLiteral("Fun"))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // This caption spans 1680 to 2655 twips and so stands under both the third and the fourth
    // picture, which together cover 1680 to 2640.
    textLabel(picturePanel, rectOf(1680, 1800, 975, 255), QStringLiteral("ID Support"))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    lblCopyright = textLabel(picturePanel, rectOf(180, 2160, 4695, 375));
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setWordWrap(true);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(rectOf(120, 3000, 5175, 255));
    m_progress->setTextVisible(false);

    // Comes last because it writes to the labels and the progress bar created above.
    Form_Load();
}

void frmStartScreen::Form_Load()
{
    // Centred for the design size, then cut to the outline: the corner stays where centring put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 by 1080 screen at the origin the corner lands at (740, 381). Resizing before
        // this step would change that position.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    lblVersion->setText(QStringLiteral("Version ") + AppVersion::VersionText());
    lblCopyright->setText(AppVersion::LegalCopyright());
    // The lines grow to their texts; the copyright, which shares its corner with the message
    // area, stays inside the panel by rising.
    QWidget* panel = lblCopyright->parentWidget();
    for (QLabel* label : panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        LabelFit::fitLabel(label);
    // bottom() is the last row inside the label, so a value equal to the panel's height is already
    // one row too low. In a 173 pixel panel, a label grown to 40 pixels moves up to 133; one
    // taller than the panel starts at 0 and is cut off below.
    if (lblCopyright->geometry().bottom() >= panel->height())
        lblCopyright->move(lblCopyright->x(), qMax(0, panel->height() - lblCopyright->height()));
    lblMessage->setText(QString());
    // One step out of one shows a full bar; a range of 0 to 0 would show a busy indicator instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    resize(px(5415), px(3375));
}

void frmStartScreen::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(kOutlineBorder);
    painter.setBrush(kOutlineFill);
    // A one pixel pen draws its right and bottom lines at x + width and y + height, so 1 is taken
    // off each to keep them inside the 361 by 225 window.
    painter.drawRect(QRect(0, 0, px(5415) - 1, px(3375) - 1));
}
