/*
 * Builds the batch dialog and runs its scan over a folder tree. Process starts a cDrvScan on the
 * path in txtPath; each FileFound signal leads to modBatch::ProcessFile, whose result is added to
 * the tree. Clicking a file there shows its tags in the tag controls. m_running and m_scan
 * describe the run in progress: cmdOk_Click sets them, done() uses them to cancel, and a scope
 * guard puts them back when the run ends.
 */
#include "batch/frmBatch.h"

#include "batch/modBatchView.h"
#include "core/AppPaths.h"
#include "core/ErrorBranches.h"
#include "core/Prompt.h"
#include "core/ScopeExit.h"
#include "core/Twips.h"
#include "editor/TagFormatCombo.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modBatch.h"
#include "media/cDrvScan.h"
#include "widgets/DropFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <fennick/Tag.h>

frmBatch::frmBatch(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBatch"));
    setWindowTitle(QStringLiteral("Retrieve Tag information from the file name"));
    // The controls must exist first: the filter loop below reaches only children already created,
    // and Form_Load writes into them.
    buildControls();
    // The tag fields never type the letter of a button's Alt key, also while the button is disabled.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    Form_Load();
}

frmBatch::~frmBatch() = default;

void frmBatch::buildControls()
{
    resize(Twips::toPixels(7935), Twips::toPixels(6345));

    cmbFormat =
        modBatchView::addFormatBox(*this, Twips::toRect(120, 120, 600, 315), Twips::toRect(720, 120, 2760, 315));
    txtPath = modBatchView::addPathBox(*this, Twips::toRect(120, 540, 3000, 315));
    cmdChoosePath = new QPushButton(QStringLiteral("..."), this);
    cmdChoosePath->setObjectName(QStringLiteral("cmdChoosePath"));
    cmdChoosePath->setToolTip(QStringLiteral("Choose path"));
    cmdChoosePath->setEnabled(false);
    cmdChoosePath->setGeometry(Twips::toRect(3120, 540, 360, 315));

    trvFiles = modBatchView::addResultTree(*this, Twips::toRect(120, 960, 3360, 4680));
    connect(trvFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { trvFiles_NodeClick(node); });

    // Fills ucOldTag and ucDefaultTag as well as returning the tab control, so neither pointer may
    // be used before this call.
    SSTab1 = modBatchView::addTagTabs(*this, ucOldTag, ucDefaultTag);
    SSTab1->setCurrentWidget(ucDefaultTag);
    SSTab1->setGeometry(Twips::toRect(3600, 120, 4215, 2760));

    auto* label5 = new QLabel(QStringLiteral("New Tag"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setGeometry(Twips::toRect(3600, 2940, 1200, 240));
    ucNewTag = new ucID3v1xTag(this);
    ucNewTag->setObjectName(QStringLiteral("ucNewTag"));
    ucNewTag->move(Twips::toPixels(3600), Twips::toPixels(3180));

    // Creates both check boxes through its reference parameters; placing them has to come
    // afterwards.
    modBatchView::addRunOptions(*this, chkOverwrite, chkTestMode);
    chkOverwrite->setGeometry(Twips::toRect(120, 5760, 2160, 255));
    chkTestMode->setGeometry(Twips::toRect(2280, 5760, 1200, 255));

    cmdDefaultTag = new QPushButton(QStringLiteral("&Default..."), this);
    cmdDefaultTag->setObjectName(QStringLiteral("cmdDefaultTag"));
    cmdDefaultTag->setGeometry(Twips::toRect(3600, 5760, 1335, 375));
    cmdOk = new QPushButton(QStringLiteral("&Process"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(Twips::toRect(5040, 5760, 1335, 375));
    connect(cmdOk, &QPushButton::clicked, this, &frmBatch::cmdOk_Click);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::toRect(6480, 5760, 1335, 375));
    // Esc reaches reject() through QDialog itself.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBatch::Form_Load()
{
    ucDefaultTag->Enabled(true);
    txtPath->setText(AppPaths::programFolder());
    // Test mode starts on and overwriting off, so the user has to change these before a run works
    // with other settings.
    chkTestMode->setChecked(true);
    chkOverwrite->setChecked(false);
    // The built-in formats only, never the shared list.
    TagFormatCombo::LoadDefaultTagFormats(m_formats, cmbFormat);
    ResetResultTree();
}

// Throws away all earlier results and puts back the two headings. The pointers to old tree items
// are invalid after this.
void frmBatch::ResetResultTree()
{
    trvFiles->clear();
    modBatchView::addRoot(*trvFiles, QStringLiteral("ok"), QStringLiteral("Ok"), QStringLiteral("Ok"));
    modBatchView::addRoot(*trvFiles, QStringLiteral("error"), QStringLiteral("Error"), QStringLiteral("Error"));
}

std::shared_ptr<TagFormat> frmBatch::selectedFormat() const
{
    return modBatchView::selectedFormat(m_formats, *cmbFormat, QStringLiteral("frmBatch::selectedFormat"));
}

// Cancelling is only a request to the scan. The dialog closes at once, while the clean-up in
// cmdOk_Click waits until SearchFiles has returned.
void frmBatch::done(int result)
{
    if (m_running && m_scan)
        m_scan->setCancel(true);
    QDialog::done(result);
}

void frmBatch::cmdOk_Click()
{
    // The disabled button stops clicks, but this method is public, so a direct call during a run
    // has to be turned away here.
    if (m_running)
        return;
    reportBranch(QStringLiteral("frmBatch::cmdOk_Click"), m_error, [this] {
        m_running = true;
        chkTestMode->setEnabled(false);
        cmdOk->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The window can be destroyed before the run has unwound. The guard therefore holds a
        // QPointer, which turns null in that case, and not a bare this.
        QPointer<frmBatch> self(this);
        ScopeExit end([self] {
            // The override cursor belongs to the application, not to the window, so it is restored
            // even when the window is gone. Each set needs exactly one restore, as Qt stacks them.
            QGuiApplication::restoreOverrideCursor();
            if (!self)
                return;
            self->m_scan.reset();
            for (int i = 0; i < self->trvFiles->topLevelItemCount(); ++i)
                self->trvFiles->topLevelItem(i)->setExpanded(true);
            self->ucNewTag->Clear();
            self->ucOldTag->Clear();
            self->chkTestMode->setEnabled(true);
            self->cmdOk->setEnabled(true);
            self->m_running = false;
        });
        ResetResultTree();
        // The local pointer keeps the scan alive until SearchFiles returns, even if the window and
        // its m_scan go away in the meantime.
        auto scan = std::make_shared<cDrvScan>();
        m_scan = scan;
        scan->setFileSpec(QStringLiteral("*.mp3"));
        scan->setPath(txtPath->text());
        scan->setUseFileSpec(true);
        // Connected before the search starts so that no file is missed. Naming this as receiver
        // also ends the connection if the window is destroyed.
        connect(scan.get(), &cDrvScan::FileFound, this, &frmBatch::scanFileFound);
        scan->SearchFiles();
    });
}

// Runs once per file found. The format is passed as a function, so ProcessFile decides when it is
// looked up. Both check boxes are read anew for each file; chkTestMode is locked during a run,
// chkOverwrite is not.
void frmBatch::scanFileFound(const QString& fileName)
{
    const modBatch::Result result = modBatch::ProcessFile(
        fileName, [this] { return selectedFormat(); }, *ucDefaultTag->ID3v1xTag(), chkTestMode->isChecked(),
        chkOverwrite->isChecked());
    modBatchView::addTreeResult(*trvFiles, fileName, result.ok, result.message);
}

void frmBatch::trvFiles_NodeClick(QTreeWidgetItem* node)
{
    reportBranch(QStringLiteral("frmBatch::trvFiles_NodeClick"), m_error, [&] {
        // A node with a key is a heading and has no file behind it. File nodes have an empty key,
        // and their text is the file name used below.
        if (!node || !node->data(0, modBatchView::KeyRole).toString().isEmpty())
            return;
        modBatchView::ShowTagsOfFile(*selectedFormat(), node->text(0), *ucDefaultTag, *ucNewTag, *ucOldTag);
    });
}

void frmBatch::OLEDragDrop(const QMimeData* data)
{
    modBatchView::dropOnPath(data, *txtPath);
}

// Installed on every child control. Button letters are swallowed first, for whichever control is
// watched; drops are handled only for the path box. Returning true keeps the event from the
// control, and the rest goes to QDialog.
bool frmBatch::eventFilter(QObject* watched, QEvent* event)
{
    if (m_altKeys.swallowPress(*event))
        return true;
    if (watched == txtPath && DropFilter::handle(event, [this](QDropEvent* drop) {
            reportBranch(QStringLiteral("frmBatch::txtPath_OLEDragDrop"), m_error,
                         [&] { OLEDragDrop(drop->mimeData()); });
        }))
        return true;
    return QDialog::eventFilter(watched, event);
}
