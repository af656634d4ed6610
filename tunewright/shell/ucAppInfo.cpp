/*
 * Builds the information page at fixed design positions and carries one stored option,
 * m_saveWindowPos, between a checkbox and a settings document. The constructor lays out the
 * controls, reads the option and then fills the texts; showing the page fills them again.
 * refreshTexts and setHomePageDescription both end in fitToTexts, which measures the labels, sets
 * the minimum size and leaves m_exitTop for placeExit, which also runs on resizing. The option is
 * written by Exit, by Save without a document and by Terminate, whose m_ended flag keeps Exit from
 * writing a second time.
 */
#include "shell/ucAppInfo.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/AppVersion.h"
#include "core/ErrorBranches.h"
#include "core/Prompt.h"
#include "core/SettingsRead.h"
#include "core/XMLIniFile.h"
#include "shell/LabelFit.h"
#include "shell/SettingText.h"
#include "shell/ShellPictures.h"
#include "shell/modInternet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {
// Rounds to the nearest pixel at 15 twips each: 375 gives 382 / 15 = 25, and 100 gives 107 / 15 =
// 7 where plain division would give 6. Meant for values of zero or more, as the integer division
// cuts towards zero.
constexpr int px(int twips)
{
    return (twips + 7) / 15;
}

// A control placed at its design position in twips.
template <typename W> W* place(W* widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

// Plain text keeps Qt from guessing at rich text, so a "<" in a home-page description handed in by
// the host is shown as it is.
QLabel* plainLabel(QWidget* parent, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString settingsPath()
{
    return AppPaths::settingsFile(QStringLiteral("ucAppInfo"));
}
} // namespace

ucAppInfo::ucAppInfo(QWidget* parent) : QWidget(parent)
{
    m_error.Clear();
    buildControls();
    logAndReportBranch(QStringLiteral("ucAppInfo::UserControl_Initialize"), m_error, [this] {
        lblHomepage->setCursor(Qt::PointingHandCursor);
        lblHomepage->setText(QStringLiteral("none"));
        lblHomepage->adjustSize();
        // Fills only m_saveWindowPos. The checkbox takes its mark from that field in refreshTexts,
        // which therefore has to run after this.
        readSettings();
    });
    // The texts are the program's own and known now: the host can size the window for them before
    // the page is first shown.
    logAndReportBranch(QStringLiteral("ucAppInfo::UserControl_Initialize"), m_error, [this] { refreshTexts(); });
}

void ucAppInfo::buildControls()
{
    // The page is still hidden, and Qt holds resize events back until it is shown. So placeExit is
    // not called from here, while cmdExit is still null.
    resize(px(6060), px(5325));
    // The layout is measured for a small dialog font.
    QFont pageFont = font();
    pageFont.setPointSizeF(8);
    // Has to come before the children are made: the title and link fonts below start as copies of
    // the page's font and change only size, weight or underline.
    setFont(pageFont);

    lblTitle = place(plainLabel(this), 0, 0, 4575, 375);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = font();
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    Image1 = place(new QLabel(this), 0, 600, 1605, 4095);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    // The picture is drawn for the size that place has just set, 107 by 273 pixels, so the label
    // must be placed first.
    Image1->setPixmap(ShellPictures::panel(Image1->size()));
    Image1->setScaledContents(true);

    lblDescription = place(plainLabel(this), 1680, 600, 4335, 855);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    place(plainLabel(this, QStringLiteral("Homepage:")), 1680, 1440, 855, 255)->setObjectName(QStringLiteral("Label2"));

    lblHomepage = place(plainLabel(this), 2595, 1440, 855, 255);
    lblHomepage->setObjectName(QStringLiteral("lblHomepage"));
    QPalette linkPalette = lblHomepage->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblHomepage->setPalette(linkPalette);
    QFont linkFont = font();
    linkFont.setUnderline(true);
    lblHomepage->setFont(linkFont);
    // A QLabel has no click signal, so the page watches the label's events and opens the link from
    // eventFilter.
    lblHomepage->installEventFilter(this);

    Frame2 = place(new QGroupBox(QStringLiteral("General Settings"), this), 1680, 1800, 4335, 615);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    chkSaveWindowPos = place(new QCheckBox(QStringLiteral("Save main window settings"), Frame2), 240, 240, 2775, 255);
    chkSaveWindowPos->setObjectName(QStringLiteral("chkSaveWindowPos"));
    // Uses clicked and not toggled: setChecked in refreshTexts does not emit clicked, so only the
    // user's own clicks write the field.
    connect(chkSaveWindowPos, &QCheckBox::clicked, this, [this] { m_saveWindowPos = chkSaveWindowPos->isChecked(); });

    // The Save button sits on the settings frame: held by it, it stays there when the frame moves.
    cmdSaveSetting = place(new QPushButton(QStringLiteral("S&ave"), Frame2), 4830 - 1680, 1965 - 1800, 1095, 375);
    cmdSaveSetting->setObjectName(QStringLiteral("cmdSaveSetting"));
    cmdSaveSetting->setToolTip(QStringLiteral("Save the settings"));
    // The button itself writes nothing. The settings reach the disk when the receiver calls Save
    // with a null document.
    connect(cmdSaveSetting, &QPushButton::clicked, this, [this] { emit SaveSetting(); });

    Frame1 = place(new QGroupBox(QStringLiteral("Program Versions"), this), 1680, 2520, 4335, 2175);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    place(plainLabel(Frame1, QStringLiteral("Program:")), 120, 360, 855, 255)->setObjectName(QStringLiteral("Label1"));
    lblProgramVersion = place(plainLabel(Frame1), 960, 360, 2775, 255);
    lblProgramVersion->setObjectName(QStringLiteral("lblProgramVersion"));
    place(plainLabel(Frame1, QStringLiteral("Copyright:")), 120, 600, 855, 255)
        ->setObjectName(QStringLiteral("Label3"));
    lblCopyright = place(plainLabel(Frame1), 960, 600, 3255, 255);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    Image2 = place(new QLabel(Frame1), 3780, 150, 480, 480);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ShellPictures::emblem(Image2->width()));
    lstVersionInfo = place(new QListWidget(Frame1), 120, 960, 4095, 1035);
    lstVersionInfo->setObjectName(QStringLiteral("lstVersionInfo"));

    cmdExit = place(new QPushButton(QStringLiteral("E&xit"), this), 4920, 4800, 1095, 375);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Quit the application."));
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        // The check of m_ended below works only if the receiver runs within this emit, as with a
        // direct connection; a queued one would leave the flag false. The page must also outlive
        // the emit, since its members are read afterwards.
        emit ExitApplication();
        // Written whether or not the user let the program close; a program that closed has written them
        // with every other page's, and said in its one message what it could not write.
        if (!m_ended)
            logAndReportBranch(QStringLiteral("ucAppInfo::cmdExit_Click"), m_error, [this] { writeSettings(); });
    });
}

// Must run after every change of a label's text. The order matters: the labels are fitted first,
// then the frames get their common width, and only then is the extent measured, from which Exit's
// place and the minimum size follow.
void ucAppInfo::fitToTexts()
{
    LabelFit::fit(this);
    // The two frames stay one width, and Save keeps to the right edge of its frame.
    const int frameWidth = qMax(Frame1->width(), Frame2->width());
    Frame1->resize(frameWidth, Frame1->height());
    Frame2->resize(frameWidth, Frame2->height());
    // In the design Save ends at 3150 + 1095 = 4245 twips in a frame 4335 wide. The 90 twips left
    // over, 6 pixels, stay as the gap at any frame width.
    cmdSaveSetting->move(frameWidth - cmdSaveSetting->width() - px(4335 - 4245), cmdSaveSetting->y());
    // Exit keeps below the frames: the page is never smaller than its controls with Exit under them.
    const int margin = px(100);
    const QSize extent = LabelFit::childrenExtent(this, cmdExit);
    // The design's lowest controls end at 4695 twips (600 + 4095 for the picture) and Exit starts
    // at 4800, so Exit keeps 105 twips, 7 pixels, below the measured extent.
    m_exitTop = extent.height() + px(4800 - 4695);
    // The width adds the design's right border, 45 twips or 3 pixels, to the extent. The other
    // operand of qMax leaves room for Exit with a margin on both sides when the rest is narrower.
    setMinimumSize(qMax(extent.width() + px(6060 - 6015), cmdExit->width() + 2 * margin),
                   m_exitTop + cmdExit->height() + margin);
    // Called directly because a new minimum size causes a resize only when the page is smaller
    // than it, while m_exitTop may have changed in either case.
    placeExit();
}

// Puts Exit in the bottom right corner, but never above m_exitTop or left of the page. At the
// design size of 404 by 355 pixels, with the button at 73 by 25, it lands at x = 404 - 73 - 7 =
// 324 and y = 323, or lower if m_exitTop is greater.
void ucAppInfo::placeExit()
{
    const int margin = px(100);
    cmdExit->move(qMax(0, width() - cmdExit->width() - margin), qMax(m_exitTop, height() - cmdExit->height() - margin));
}

void ucAppInfo::readSettings()
{
    XMLIniFile document;
    document.InitializeOrNew(settingsPath());
    SettingsRead read(document, QStringLiteral("ucAppInfo::readSettings"));
    // Only a stored number equal to 1 turns the option on, matching the 1 or 0 that writeSettings
    // stores; a 2 would read as off.
    m_saveWindowPos = read.value(
        QStringLiteral("Settings"), QStringLiteral("SaveMainWndPos"), QStringLiteral("0"), false,
        [](const QString& stored) { return SettingText::toNumber(stored, QStringLiteral("ucAppInfo")) == 1.0; });
    read.finish();
}

void ucAppInfo::writeSettings()
{
    XMLIniFile document;
    document.InitializeOrNew(settingsPath());
    document.writeOrRaise(QStringLiteral("Settings"), QStringLiteral("SaveMainWndPos"),
                          QVariant(m_saveWindowPos ? 1 : 0));
}

// Safe to repeat, as each text is built afresh and not added to. It also brings the checkbox in
// line with the field, which Load may have changed since the last showing.
void ucAppInfo::refreshTexts()
{
    const QString title = QCoreApplication::applicationName();
    lblTitle->setText(title);
    lblProgramVersion->setText(AppVersion::VersionText() + QStringLiteral(" (") + AppVersion::Comments() +
                               QStringLiteral(")"));
    lblDescription->setText(title + QStringLiteral(" helps you to handle MP3-Tags.") +
                            QStringLiteral(" It supports ID3v1.0 and ID3v1.1 tags.") +
                            QStringLiteral(" Select an Item to the left to access the features of the program."));
    lblCopyright->setText(AppVersion::LegalCopyright());
    chkSaveWindowPos->setChecked(m_saveWindowPos);
    fitToTexts();
}

void ucAppInfo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    logAndReportBranch(QStringLiteral("ucAppInfo::UserControl_Show"), m_error, [this] { refreshTexts(); });
}

void ucAppInfo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeExit();
}

// Reacts to the press of any mouse button, since the button is not looked at. Returning true ends
// the event here, and the label never receives it.
bool ucAppInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblHomepage && event->type() == QEvent::MouseButtonPress) {
        openHomepage();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ucAppInfo::openHomepage()
{
    // Opens the stored address and not the label's text, which may be a free description.
    reportBranch(QStringLiteral("Open Homepage"), m_error, [this] { modInternet::OpenURL(m_homePageURL); });
}

QString ucAppInfo::AppDescription() const
{
    return AppVersion::FileDescription();
}

QIcon ucAppInfo::AppImage() const
{
    return QIcon(ShellPictures::emblem(16));
}

QString ucAppInfo::AppNodeText() const
{
    return QCoreApplication::applicationName();
}

// A null node is allowed and leaves the name between the quotes empty.
QVariant ucAppInfo::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    const QString nodeText = selectedNode ? selectedNode->text(0) : QString();
    messageBox(AppNodeText() + QStringLiteral("\r\nNode '") + nodeText + QStringLiteral("' selected."),
               PromptTypes::Icon::Information);
    return {};
}

void ucAppInfo::AddInformation(const QString& versionInfo)
{
    lstVersionInfo->addItem(versionInfo);
}

// The address serves as the link's text only while no description is held. After that a new
// address changes where a click leads, but not what the label shows.
void ucAppInfo::setHomePageURL(const QString& url)
{
    m_homePageURL = url;
    if (m_homePageDescription.isEmpty())
        setHomePageDescription(url);
}

void ucAppInfo::setHomePageDescription(const QString& description)
{
    // An empty description puts the current address back as the text, so the label is empty only
    // when both are.
    m_homePageDescription = description.isEmpty() ? m_homePageURL : description;
    lblHomepage->setText(m_homePageDescription);
    lblHomepage->adjustSize();
    fitToTexts();
}

// Changes only the field; the checkbox keeps its old mark until refreshTexts runs again.
bool ucAppInfo::Load(pugi::xml_node* node)
{
    if (!node)
        logAndReportBranch(QStringLiteral("ucAppInfo::ISettings_Load"), m_error, [this] { readSettings(); });
    return false;
}

bool ucAppInfo::Save(pugi::xml_document* document)
{
    if (!document)
        logAndReportBranch(QStringLiteral("ucAppInfo::ISettings_Save"), m_error, [this] { writeSettings(); });
    return false;
}

void ucAppInfo::Terminate()
{
    // Set before the writing, so that Exit does not try again even when the writing fails.
    m_ended = true;
    logAndReportBranch(QStringLiteral("ucAppInfo::UserControl_Terminate"), m_error, [this] { writeSettings(); });
}
