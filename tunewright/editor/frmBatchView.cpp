/*
 * A dialog that shows the lines of a batch in a list, under a caption with an icon and above an
 * entry count, and asks for Ok or Cancel. The owner sets the texts and decides which parts are
 * visible before showing it. Showing runs through setVisible, which widens the window to its
 * columns, and then showEvent, which corrects its position and sets the focus. The optional Remove
 * frame deletes rows by their tag or their icon and then updates the count. Only Ok sets the flag
 * that tells the owner the batch was confirmed.
 */
#include "editor/frmBatchView.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/modListView.h"
#include "core/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWindow>

frmBatchView::frmBatchView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBatchView"));
    setWindowTitle(QStringLiteral("Batch"));
    resize(Twips::toPixels(6435), Twips::toPixels(3930));
    // A grip as well as the frame: without a window manager's frame it is the one way to resize.
    setSizeGripEnabled(true);

    const int margin = Twips::toPixels(20) + 4;
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(margin, margin, margin, margin);

    auto* top = new QHBoxLayout;
    m_imgMain = new QLabel(this);
    m_imgMain->setObjectName(QStringLiteral("imgMain"));
    m_imgMain->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    m_lblText = new QLabel(this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setWordWrap(true);
    top->addWidget(m_imgMain, 0, Qt::AlignTop);
    top->addWidget(m_lblText, 1);
    main->addLayout(top);

    m_lvwList = new ListView(this);
    m_lvwList->setObjectName(QStringLiteral("lvwList"));
    m_lvwList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows name their icon by these keys, and RemoveWarningsAndErrors compares the same keys to
    // tell which rows to drop.
    const std::pair<QString, QStyle::StandardPixmap> icons[] = {
        {IconQuestionKey(), QStyle::SP_MessageBoxQuestion},       {IconOkKey(), QStyle::SP_DialogApplyButton},
        {IconCriticalKey(), QStyle::SP_MessageBoxCritical},       {IconExclamationKey(), QStyle::SP_MessageBoxWarning},
        {IconInformationKey(), QStyle::SP_MessageBoxInformation},
    };
    for (const auto& [key, picture] : icons)
        m_lvwList->setSmallImage(key, style()->standardIcon(picture));
    main->addWidget(m_lvwList, 1);

    m_frmRemove = new QGroupBox(QStringLiteral("Remove Entries"), this);
    m_frmRemove->setObjectName(QStringLiteral("frmRemove"));
    auto* remove = new QHBoxLayout(m_frmRemove);
    m_chkRemoveParsingErrors = new QCheckBox(QStringLiteral("Parsing Errors"), m_frmRemove);
    m_chkRemoveParsingErrors->setObjectName(QStringLiteral("chkRemoveParsingErrors"));
    m_chkRemoveParsingErrors->setChecked(true);
    m_chkRemoveWarningsErrors = new QCheckBox(QStringLiteral("Warnings && Errors"), m_frmRemove);
    m_chkRemoveWarningsErrors->setObjectName(QStringLiteral("chkRemoveWarningsErrors"));
    m_cmdRemoveErrors = new QPushButton(QStringLiteral("Remove"), m_frmRemove);
    m_cmdRemoveErrors->setObjectName(QStringLiteral("cmdRemoveErrors"));
    m_cmdRemoveErrors->setToolTip(QStringLiteral("Remove warnings and errors"));
    remove->addWidget(m_chkRemoveParsingErrors);
    remove->addWidget(m_chkRemoveWarningsErrors);
    remove->addStretch(1);
    remove->addWidget(m_cmdRemoveErrors);
    // Stays out of sight until showRemoveWarningsButton asks for it; the layout gives its room to
    // the list meanwhile.
    m_frmRemove->setVisible(false);
    main->addWidget(m_frmRemove);

    auto* bottom = new QHBoxLayout;
    m_lblEntries = new QLabel(QStringLiteral("Num entries:"), this);
    m_lblEntries->setObjectName(QStringLiteral("lblEntries"));
    m_lblNumEntries = new QLabel(QStringLiteral("0"), this);
    m_lblNumEntries->setObjectName(QStringLiteral("lblNumEntries"));
    m_cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setToolTip(QStringLiteral("Quit the application."));
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setToolTip(QStringLiteral("Quit the application."));
    // Enter cancels unless showOkButtonOnly moves the default to Ok.
    m_cmdCancel->setDefault(true);
    bottom->addWidget(m_lblEntries);
    bottom->addSpacing(Twips::toPixels(20));
    bottom->addWidget(m_lblNumEntries);
    bottom->addStretch(1);
    bottom->addWidget(m_cmdOk);
    bottom->addWidget(m_cmdCancel);
    main->addLayout(bottom);

    connect(m_cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel, Esc and the close box all reject and leave OkPressed as it is.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdRemoveErrors, &QPushButton::clicked, this, [this] { cmdRemoveErrors_Click(); });
}

void frmBatchView::setShowListCaptionIcon(bool show)
{
    m_showIcon = show;
    m_imgMain->setVisible(show);
}

QString frmBatchView::ListCaption() const
{
    return m_lblText->text();
}

void frmBatchView::setListCaption(const QString& caption)
{
    m_lblText->setText(caption);
}

// Reads the number back from the label, its only store. It is the count last set, not the list's
// current row count; a text that is no number would read as 0.
int32_t frmBatchView::ListNumEntries() const
{
    return m_lblNumEntries->text().toInt();
}

void frmBatchView::setListNumEntries(int32_t count)
{
    m_lblNumEntries->setText(QString::number(count));
}

void frmBatchView::showQuestionIcon(bool show)
{
    m_imgMain->setVisible(show);
}

void frmBatchView::showRemoveWarningsButton(bool show)
{
    m_frmRemove->setVisible(show);
}

// Call it before the window is shown: showEvent looks at whether Cancel is hidden to choose the
// button that gets the focus.
void frmBatchView::showOkButtonOnly(bool okOnly)
{
    m_cmdCancel->setVisible(!okOnly);
    // Without Cancel, Ok is the window's one answer, and Enter's.
    m_cmdOk->setDefault(okOnly);
    m_cmdCancel->setDefault(!okOnly);
}

// Both show() and exec() come through here. A window that is already visible is left alone, so a
// repeated show does not undo the user's own resizing.
void frmBatchView::setVisible(bool visible)
{
    // Before the dialog centres itself on its owner, which it does by its size then.
    if (visible && !isVisible())
        widenToLines();
    QDialog::setVisible(visible);
}

// Only ever widens, and leaves the height alone. Columns of 900 pixels with a list frame of 1 and
// a scroll bar of 16 need 918; margins of 5 make it 928. On a screen 800 wide with window borders
// of 8 the result is capped at 784. The columns must have their final widths by now.
void frmBatchView::widenToLines()
{
    // Applies the style first, since the frame and scroll bar widths read below depend on it.
    ensurePolished();
    // The list as wide as its columns, with its frame and room for a vertical scroll bar.
    const int list = m_lvwList->header()->length() + 2 * m_lvwList->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_lvwList);
    const QMargins margins = layout()->contentsMargins();
    int wanted = list + margins.left() + margins.right();
    if (const QScreen* shown = screen()) {
        // The frame as the platform tells it once the window exists; a window manager may tell it only later.
        winId();
        // An empty margin stands in when there is no window handle, so the cap is then the full
        // screen width.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        wanted = qMin(wanted, shown->availableGeometry().width() - frame.left() - frame.right());
    }
    if (wanted > width())
        resize(wanted, height());
}

void frmBatchView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog keeps itself on the screen by a guess at its frame: a window as wide as the screen may stand
    // out of it by a border.
    if (const QScreen* shown = screen()) {
        const QRect frame = frameGeometry();
        const QRect screenArea = shown->availableGeometry();
        // Moves left by just the overhang: a frame ending at 1923 on a screen ending at 1919
        // shifts by 4. The left edge of the screen is the limit, so a window that is too wide
        // keeps its left side visible.
        if (frame.right() > screenArea.right())
            move(qMax(screenArea.left(), x() - (frame.right() - screenArea.right())), y());
    }
    (m_cmdCancel->isHidden() ? m_cmdOk : m_cmdCancel)->setFocus();
}

void frmBatchView::cmdOk_Click()
{
    // Set before accept(), which closes the dialog and lets the owner go on to read the flag.
    m_okPressed = true;
    accept();
}

// Drops the rows whose tag is a number other than 0; a tag that does not read as a number counts
// as 0 and the row stays. Positions start at 1. With tags 0, 5, 7, 0 the index stays at 2 for two
// removals, and two rows remain.
void frmBatchView::RemoveParsingErrors()
{
    // Stay on the position after a removal: the next row has moved up into it.
    for (int index = 1; index <= m_lvwList->count();) {
        if (ListView::tag(m_lvwList->row(index)).toInt() != 0)
            m_lvwList->removeItem(index);
        else
            ++index;
    }
}

// Goes by the row's icon and not its tag: critical and exclamation rows leave, while question, ok
// and information rows stay.
void frmBatchView::RemoveWarningsAndErrors()
{
    for (int index = 1; index <= m_lvwList->count();) {
        const QString icon = ListView::smallIcon(m_lvwList->row(index));
        if (icon == IconCriticalKey() || icon == IconExclamationKey())
            m_lvwList->removeItem(index);
        else
            ++index;
    }
}

// Each ticked box runs its own pass over the list, and a row that fits both is already gone when
// the second starts. With neither ticked no row is removed.
void frmBatchView::cmdRemoveErrors_Click()
{
    if (m_chkRemoveParsingErrors->isChecked())
        RemoveParsingErrors();
    if (m_chkRemoveWarningsErrors->isChecked())
        RemoveWarningsAndErrors();
    modListView::AutoSizeColumns(*m_lvwList, -2);
    // The label is not tied to the list, so it has to be rewritten once the rows are gone.
    setListNumEntries(m_lvwList->count());
}
