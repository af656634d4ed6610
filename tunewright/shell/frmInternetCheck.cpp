/*
 * Fetches a version page, compares its number with the running program's and shows the outcome in
 * a small dialog. CheckForNewerVersion builds the window on its stack, hands it the settings and
 * calls Load, which shows it without being modal and waits in Homepage::Create. Once Load returns,
 * the same window is hidden and run again as a modal dialog. g_running points to the window
 * throughout, which keeps a second check from starting and gives CancelRunning something to reach.
 */
#include "shell/frmInternetCheck.h"

#include "core/AppError.h"
#include "core/AppVersion.h"
#include "core/ErrorBranches.h"
#include "core/Prompt.h"
#include "core/Twips.h"
#include "shell/LabelFit.h"
#include "shell/NetworkPageSource.h"
#include "shell/modInternet.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <array>

namespace {

QPointer<frmInternetCheck> g_running;

// Parts of "major.minor.revision" as 16-bit numbers; -1 for a missing or unreadable part.
std::array<int, 3> versionParts(const QString& text)
{
    // "1.4.12" gives 1, 4, 12. "1.4" has no second dot and gives 1, -1, -1: the minor part is read
    // only when a revision follows it. A number above 32767 does not fit a short and also counts
    // as unreadable.
    std::array<int, 3> parts{-1, -1, -1};
    const qsizetype first = text.indexOf(QLatin1Char('.'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char('.'), first + 1);
    const auto read = [](const QString& part) {
        bool ok = false;
        const short value = part.trimmed().toShort(&ok);
        return ok ? int(value) : -1;
    };
    if (first >= 0)
        parts[0] = read(text.left(first));
    if (second >= 0) {
        parts[1] = read(text.mid(first + 1, second - first - 1));
        parts[2] = read(text.mid(second + 1));
    }
    return parts;
}

} // namespace

frmInternetCheck::frmInternetCheck(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmInternetCheck"));
    setWindowTitle(QStringLiteral("Checking for newer version"));
    setFixedSize(Twips::toPixels(3945), Twips::toPixels(1140));

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setTextFormat(Qt::PlainText); // the page's texts are shown, never interpreted
    lblInfo->setGeometry(Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(3735), Twips::toPixels(255));

    lblHomepage = new QLabel(this);
    lblHomepage->setObjectName(QStringLiteral("lblHomepage"));
    lblHomepage->setTextFormat(Qt::PlainText);
    lblHomepage->move(Twips::toPixels(120), Twips::toPixels(360));
    QFont link = lblHomepage->font();
    link.setUnderline(true);
    lblHomepage->setFont(link);
    QPalette palette = lblHomepage->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0xFF));
    lblHomepage->setPalette(palette);
    lblHomepage->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal of its own, so the window watches the label's mouse events in
    // eventFilter.
    lblHomepage->installEventFilter(this);
    lblHomepage->hide();

    frmLine = new QFrame(this);
    frmLine->setObjectName(QStringLiteral("frmLine"));
    frmLine->setFrameShape(QFrame::HLine);
    frmLine->setFrameShadow(QFrame::Sunken);
    frmLine->setGeometry(0, Twips::toPixels(600), width(), Twips::toPixels(60));

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::toPixels(2760), Twips::toPixels(720), Twips::toPixels(1095), Twips::toPixels(375));
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(cmdCancel->geometry());
    cmdOk->hide();

    // Cancel only stops the page load and does not close the window; Load then carries on and
    // swaps in the Ok button, which does.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_homepage.Cancel(); });
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    fitToTexts();
}

int frmInternetCheck::captionWidth() const
{
    // The window system shows the caption with the program's name after it, usually in a bold face,
    // beside an icon and a button or two.
    QString caption = windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !caption.contains(program))
        caption += QStringLiteral(" \u2014 ") + program;
    QFont captionFont = QGuiApplication::font();
    captionFont.setBold(true);
    const QFontMetrics metrics(captionFont);
    // The allowance beyond the text grows with the font: a line height of 16 adds 4 * 16 + 32 = 96
    // pixels.
    return metrics.horizontalAdvance(caption) + 4 * metrics.height() + 32;
}

void frmInternetCheck::fitToTexts()
{
    LabelFit::fit(this);
    const int margin = Twips::toPixels(120);
    int width = qMax(Twips::toPixels(3945), captionWidth());
    // isHidden tells whether the label itself was hidden. isVisible would be false for both labels
    // while the window is not yet shown, as when the constructor calls this.
    for (const QLabel* label : {lblInfo, lblHomepage})
        if (!label->isHidden())
            width = qMax(width, label->geometry().right() + 1 + margin);
    // The design size is a lower limit in both directions, so short texts never shrink the window
    // below 3945 by 1140 twips.
    const int height = qMax(Twips::toPixels(1140), LabelFit::childrenExtent(this).height() + Twips::toPixels(45));
    setFixedSize(width, height);
    lblInfo->resize(qMax(lblInfo->width(), width - lblInfo->x() - margin), lblInfo->height());
    frmLine->setGeometry(0, frmLine->y(), width, frmLine->height());
    // The buttons keep their room to the right edge.
    const int buttonLeft = width - Twips::toPixels(3945 - 2760);
    // The design leaves 3945 - 2760 = 1185 twips from a button's left side to the window's edge:
    // 1095 for the button and 90 of margin. Both buttons get the same place because they replace
    // each other.
    cmdCancel->move(buttonLeft, cmdCancel->y());
    cmdOk->move(buttonLeft, cmdOk->y());
}

frmInternetCheck::~frmInternetCheck()
{
    // Stops a load while the page source still exists: m_page is declared after m_homepage and is
    // therefore destroyed before it.
    m_homepage.Cancel();
}

void frmInternetCheck::setPageSource(std::unique_ptr<PageSource> source)
{
    m_page = std::move(source);
}

bool frmInternetCheck::IsNewerVersion(const QString& running, const QString& published)
{
    const auto mine = versionParts(running);
    const auto theirs = versionParts(published);
    // The first differing part decides, as numbers: 2.10.0 is newer than 2.9.5 because 10 > 9,
    // whatever the revisions are. An unreadable part of the running version ends the comparison
    // with false, and an unreadable published part is -1, which is never greater.
    for (int i = 0; i < 3; ++i) {
        if (mine[i] < 0)
            return false;
        if (theirs[i] != mine[i])
            return theirs[i] > mine[i];
    }
    return false;
}

void frmInternetCheck::Load()
{
    if (!m_page)
        m_page = std::make_unique<NetworkPageSource>();
    // setParent hides a widget and, without the flags argument, would turn it into a plain child
    // of the owner. So it comes before show and passes the present flags on.
    if (m_owner && parentWidget() != m_owner)
        setParent(m_owner, windowFlags());
    show();
    cmdOk->setGeometry(cmdCancel->geometry());
    lblInfo->setText(QStringLiteral("Please wait..."));
    cmdOk->hide();
    cmdCancel->show();
    fitToTexts();

    // Events are still handled during this call, so Cancel, Esc or closing the window can reach
    // m_homepage before it returns.
    if (m_homepage.Create(*m_page, m_url)) {
        if (IsNewerVersion(m_version, m_homepage.Version())) {
            lblInfo->setText(QStringLiteral("New version ") + m_homepage.ProgramName() + QLatin1Char(' ') +
                             m_homepage.Version() + QStringLiteral(" found."));
            if (!m_baseUrl.isEmpty()) {
                lblHomepage->setText(m_baseUrl);
                lblHomepage->adjustSize();
                lblHomepage->show();
            }
        } else {
            lblInfo->setText(QStringLiteral("No newer version found."));
        }
    } else {
        lblInfo->setText(m_homepage.LastError());
    }
    // Newer, not newer and failed all end here. An exception from the load skips this and is
    // reported by CheckForNewerVersion.
    cmdOk->show();
    cmdCancel->hide();
    fitToTexts();
}

void frmInternetCheck::reject()
{
    // Esc and closing the window while the page loads cancel the check; the window stays to say so.
    if (checking()) {
        m_homepage.Cancel();
        return;
    }
    QDialog::reject();
}

void frmInternetCheck::closeEvent(QCloseEvent* event)
{
    if (checking()) {
        m_homepage.Cancel();
        // An ignored close event keeps the window open, so Load can still write its result into
        // it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmInternetCheck::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of the left button; other events of the label go on to the base class.
    if (watched == lblHomepage && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The link opens the address from the program's settings, never one from the page.
        reportBranch(QStringLiteral("Open Homepage"), m_error, [this] { modInternet::OpenURL(m_baseUrl); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmInternetCheck::CheckForNewerVersion(QWidget* owner, const QString& homePage, QAction* menuItem)
{
    // The window is not modal while it loads, so the command could be given again; a second call
    // returns without touching the running check.
    if (g_running)
        return;
    frmInternetCheck window;
    window.setURL(homePage + QStringLiteral("/software/twrversion.htm"));
    window.setBaseURL(homePage);
    window.setVersion(AppVersion::VersionText());
    window.setOwnerForm(owner);
    g_running = &window;
    if (menuItem)
        menuItem->setEnabled(false);
    try {
        window.Load();
    } catch (...) {
        const AppError error = errorFrom(std::current_exception());
        messageBox(QStringLiteral("%1 - %2 - %3").arg(error.Number).arg(error.Source, error.Description),
                   PromptTypes::Icon::Critical);
        // A hidden window fails the visibility test below, so after an exception the message box
        // is all the user sees.
        window.hide();
    }
    if (menuItem)
        menuItem->setEnabled(true);
    // m_ownerClosing is set by CancelRunning during the wait; a modal dialog opened now would hold
    // up the owner's closing.
    if (window.isVisible() && !window.m_ownerClosing) {
        // Shown while it waited, the window would not become modal by being shown again: the main window
        // would stay usable, and could close under it.
        window.hide();
        windowPrompt().runDialog(window);
    }
    g_running = nullptr;
}

void frmInternetCheck::CancelRunning()
{
    if (!g_running)
        return;
    // The flag is set before the cancel, so it already stands when Load returns and
    // CheckForNewerVersion decides about the modal run.
    g_running->m_ownerClosing = true;
    g_running->m_homepage.Cancel();
}
