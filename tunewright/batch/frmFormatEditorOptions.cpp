/*
 * Edits the five display names of a shared list of tag formats and previews them in one example
 * string. setFormats attaches the dialog to the list and fills the boxes; after that, typing runs
 * through boxChanged, which enables Apply and rebuilds the example. Ok and Apply push the names
 * back through applyNames, and done or the destructor ends the attachment through detach. A
 * non-null m_formats means the dialog is attached, and m_loading mutes boxChanged while code
 * rather than the user fills the boxes.
 */
#include "batch/frmFormatEditorOptions.h"

#include "core/ErrorBranches.h"
#include "core/Twips.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "widgets/modTextBox.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* nameBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
} // namespace

frmFormatEditorOptions::frmFormatEditorOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFormatEditorOptions"));
    setWindowTitle(QStringLiteral("Format Editor Options"));
    buildControls();
    // Without a list there is nothing to apply.
    cmdOk->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdApply->setEnabled(false);
}

// Covers a dialog that is destroyed without passing through done. After done, m_formats is null
// and detach returns at once.
frmFormatEditorOptions::~frmFormatEditorOptions()
{
    detach();
}

void frmFormatEditorOptions::buildControls()
{
    setFixedSize(Twips::toPixels(4680), Twips::toPixels(3795));
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget(SSTab1);
    auto* pageLayout = new QVBoxLayout(page);
    auto* Label1 = new QLabel(
        QStringLiteral("Define how the different Tag-Attributes within a Parsing-Format should be named."), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    pageLayout->addWidget(Label1);

    auto* rows = new QFormLayout;
    rows->setVerticalSpacing(2);
    txtTitle = nameBox(page, "txtTitle");
    txtArtist = nameBox(page, "txtArtist");
    txtAlbum = nameBox(page, "txtAlbum");
    txtYear = nameBox(page, "txtYear");
    txtTrack = nameBox(page, "txtTrack");
    txtExample = nameBox(page, "txtExample");
    txtExample->setReadOnly(true);
    QPalette face = txtExample->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtExample->setPalette(face);
    rows->addRow(QStringLiteral("Title"), txtTitle);
    rows->addRow(QStringLiteral("Artist"), txtArtist);
    rows->addRow(QStringLiteral("Album"), txtAlbum);
    rows->addRow(QStringLiteral("Year"), txtYear);
    rows->addRow(QStringLiteral("Track"), txtTrack);
    rows->addRow(QStringLiteral("Example"), txtExample);
    pageLayout->addLayout(rows);
    SSTab1->addTab(page, QStringLiteral("Visualization"));
    layout->addWidget(SSTab1);

    cmdExample = new QPushButton(QStringLiteral("->"), this);
    cmdExample->setObjectName(QStringLiteral("cmdExample"));
    cmdExample->hide();
    connect(cmdExample, &QPushButton::clicked, this, [this] { refreshExample(); });

    auto* buttons = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOk->setToolTip(QStringLiteral("Apply the names and close"));
    cmdCancel->setToolTip(QStringLiteral("Close without applying"));
    cmdApply->setToolTip(QStringLiteral("Apply the names"));
    // Enter in a name box keeps the typed names, as Ok does.
    cmdOk->setDefault(true);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        applyNames();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, [this] { applyNames(); });

    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtYear, txtTrack}) {
        connect(box, &QLineEdit::textChanged, this, [this] { boxChanged(); });
        box->installEventFilter(this);
    }
}

// Order matters: the dialog leaves its former list before m_formats is replaced, or that list
// would keep a pointer to it. A null list is raised as an error before anything is attached or
// loaded, so the buttons of a fresh dialog stay disabled.
void frmFormatEditorOptions::setFormats(const std::shared_ptr<TagFormats>& formats)
{
    logAndReturn(QStringLiteral("frmFormatEditorOptions::Formats"), m_error, [&] {
        detach();
        m_formats = formats;
        if (!m_formats)
            raiseObjectNotSet(QStringLiteral("frmFormatEditorOptions::Formats"));
        m_formats->Attach(this);
        m_names = {};
        // The list hands out track before year, at index 3 and 4, while the form shows the Year
        // box above Track; the setText calls below follow the list's order.
        m_formats->getVisualization(m_names[0], m_names[1], m_names[2], m_names[3], m_names[4]);
        load();
        // Without the flag the setText calls would enable Apply before the user typed anything and
        // rebuild the example from half-filled boxes; one refreshExample at the end does the work
        // once.
        m_loading = true;
        txtTitle->setText(m_names[0]);
        txtArtist->setText(m_names[1]);
        txtAlbum->setText(m_names[2]);
        txtTrack->setText(m_names[3]);
        txtYear->setText(m_names[4]);
        refreshExample();
        m_loading = false;
    });
}

void frmFormatEditorOptions::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // The former value is put back instead of false, so a caller that has already muted boxChanged
    // stays muted.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (QLineEdit* box : {txtTitle, txtArtist, txtAlbum, txtYear, txtTrack, txtExample})
        box->clear();
    m_loading = wasLoading;
    cmdApply->setEnabled(false);
    cmdOk->setEnabled(m_formats != nullptr);
    cmdCancel->setEnabled(m_formats != nullptr);
}

// Builds a throwaway format of nine items, so the preview does not touch the list: artist, " - ",
// album, " (", year, ") - ", track, "." and title.
QString frmFormatEditorOptions::exampleFor(const QString& title, const QString& artist, const QString& album,
                                           const QString& track, const QString& year)
{
    TagFormat example;
    using namespace modTagFormat;
    for (const auto& item : {CreateArtistItem(), CreateDelimiterItem(QStringLiteral(" - "), 1), CreateAlbumItem(),
                             CreateDelimiterItem(QStringLiteral(" ("), 1), CreateYearItem(),
                             CreateDelimiterItem(QStringLiteral(") - "), 1), CreateTrackItem(),
                             CreateDelimiterItem(QStringLiteral("."), 1), CreateTitleItem()})
        example.Add(item.get());
    example.setVisualization(title, artist, album, track, year);
    return example.Serialize();
}

void frmFormatEditorOptions::refreshExample()
{
    txtExample->setText(
        exampleFor(txtTitle->text(), txtArtist->text(), txtAlbum->text(), txtTrack->text(), txtYear->text()));
}

void frmFormatEditorOptions::boxChanged()
{
    if (m_loading)
        return;
    cmdApply->setEnabled(true);
    refreshExample();
}

void frmFormatEditorOptions::applyNames()
{
    // The list's observers catch their own failures; anything else is logged, never lost in the loop.
    logAndReturn(QStringLiteral("frmFormatEditorOptions::ApplyNames"), m_error, [&] {
        if (!m_formats)
            return;
        m_formats->setVisualization(txtTitle->text(), txtArtist->text(), txtAlbum->text(), txtTrack->text(),
                                    txtYear->text());
        // The dialog is attached too, but its Update is empty, so its own notification leaves the
        // boxes as they are.
        m_formats->Notify();
    });
}

// Ok, Cancel and the window's close button end up here through QDialog, so one detach serves them.
// On Ok applyNames has run by then, as it still needs m_formats.
void frmFormatEditorOptions::done(int result)
{
    detach();
    QDialog::done(result);
}

// The member is emptied before Detach is called, so a second or nested call finds null and
// returns. The local pointer keeps the list alive for the call even if the dialog held the last
// reference.
void frmFormatEditorOptions::detach()
{
    if (!m_formats)
        return;
    const std::shared_ptr<TagFormats> formats = std::move(m_formats);
    m_formats.reset();
    logAndReturn(QStringLiteral("frmFormatEditorOptions::Form_Unload"), m_error, [&] { formats->Detach(this); });
}

bool frmFormatEditorOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Selecting the whole name when a box gains focus lets the first key replace it. The event is
    // still passed on, since the box needs it to show its cursor.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            modTextBox::SelectAllText(box);
    return QDialog::eventFilter(watched, event);
}
