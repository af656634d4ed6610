/*
 * Builds the fixed-size track numbering dialog and tells its caller how it was closed. The
 * constructor makes the controls and sets them out in a grid of five columns; the Ok and Cancel
 * handlers record the choice in m_okPressed before they end the dialog, so the caller can read
 * OkPressed() once the modal run is over. Each showing puts the focus on Cancel.
 */
#include "editor/frmTrackNumber.h"

#include "core/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* boxLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

// Read-only rather than disabled, so the text can still be selected and copied; the button colour
// as base marks it as not editable.
QLineEdit* lockedBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    box->setPalette(grey);
    return box;
}

} // namespace

// Once title bar flags are named, Qt adds none of its own, so the title and the close button are
// asked for here. The fixed-size hint gives the thin dialog frame on Windows.
frmTrackNumber::frmTrackNumber(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTrackNumber"));
    setWindowTitle(QStringLiteral("Track Numbering"));
    resize(Twips::toPixels(5265), Twips::toPixels(1965));
    auto* grid = new QGridLayout(this);

    auto* label1 = new QLabel(QStringLiteral("Start No"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    cmbStartNo = new QComboBox(this);
    cmbStartNo->setObjectName(QStringLiteral("cmbStartNo"));
    // The rows run from "1" to "10", so row index 0 stands for start number 1.
    for (int number = 1; number <= 10; ++number)
        cmbStartNo->addItem(QString::number(number));
    cmbStartNo->setCurrentIndex(0);
    auto* label2 = new QLabel(QStringLiteral("End No"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    lblEndNo = boxLabel("lblEndNo", this);
    auto* label4 = new QLabel(QStringLiteral("Start File"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    txtStartFile = lockedBox("txtStartFile", this);
    auto* label5 = new QLabel(QStringLiteral("End File"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    txtEndFile = lockedBox("txtEndFile", this);
    auto* cmdSwitchFiles = new QPushButton(QStringLiteral("Switch"), this);
    cmdSwitchFiles->setObjectName(QStringLiteral("cmdSwitchFiles"));
    cmdSwitchFiles->setToolTip(QStringLiteral("Switch Start-File and End-File"));
    auto* frmLine = new QFrame(this);
    frmLine->setObjectName(QStringLiteral("frmLine"));
    frmLine->setFrameShape(QFrame::HLine);
    frmLine->setFrameShadow(QFrame::Sunken);
    frmLine->setFixedHeight(Twips::toPixels(75));
    auto* label3 = new QLabel(QStringLiteral("Num Files Selected"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    lblNumFilesSelected = boxLabel("lblNumFilesSelected", this);
    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Quit the application."));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Quit the application."));
    // Enter ends as Cancel until another button has the focus, so the dialog needs a deliberate
    // Ok.
    cmdCancel->setDefault(true);

    grid->addWidget(label1, 0, 0);
    grid->addWidget(cmbStartNo, 0, 1);
    grid->addWidget(label2, 0, 2);
    grid->addWidget(lblEndNo, 0, 3);
    grid->addWidget(label4, 1, 0);
    grid->addWidget(txtStartFile, 1, 1, 1, 3);
    grid->addWidget(label5, 2, 0);
    grid->addWidget(txtEndFile, 2, 1, 1, 3);
    grid->addWidget(cmdSwitchFiles, 1, 4, 2, 1);
    grid->addWidget(frmLine, 3, 0, 1, 5);
    grid->addWidget(label3, 4, 0);
    grid->addWidget(lblNumFilesSelected, 4, 1);
    grid->addWidget(cmdOk, 4, 3);
    grid->addWidget(cmdCancel, 4, 4);

    // Esc and the close box end as Cancel does: reject() leaves OkPressed false.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // Set before accept(), so the answer is in place for code that runs on the dialog's
        // accepted signal.
        m_okPressed = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_okPressed = false;
        reject();
    });
}

// The focus goes to Cancel at each showing, so Space as well as Enter closes the dialog without
// Ok, also when it is shown again after the user had moved the focus.
void frmTrackNumber::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cmdCancel->setFocus();
}
