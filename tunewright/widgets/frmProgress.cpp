/*
 * Builds a small progress window from fixed coordinates and shows the counts of a run in it. The
 * Inc and set methods change only fields, and RefreshDisplay copies all of these into the labels
 * together. The Cancel button, Escape and closing the window all end in cancel(), which hides the
 * window and emits CancelPressed; stopping the run is left to whoever listens. The labels, rules
 * and button are children of the dialog and are deleted with it.
 */
#include "widgets/frmProgress.h"

#include "core/Twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The layout numbers in this file are twips; they become pixels only here and in setFixedSize.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

QLabel* caption(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    label->setPalette(palette);
    place(label, left, top, width, height);
    return label;
}

// Value labels show folder and file names: always plain text.
QLabel* value(QWidget* parent, const char* name, int left, int top, int width, int height,
              const QColor& background = QColor())
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    // A default QColor is invalid, so a label given no colour gets neither frame nor fill.
    if (background.isValid()) {
        label->setFrameShape(QFrame::Box);
        // Without this a child label leaves its background unpainted, and the colour set below
        // would not show.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, background);
        label->setPalette(palette);
    }
    place(label, left, top, width, height);
    return label;
}

void rule(QWidget* parent, const char* name, int top)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    // A horizontal line is drawn halfway down its frame, so a rule with top 960 shows at about 960
    // + 120 / 2 = 1020, inside the heading that spans 960 to 1215.
    place(frame, 120, top, 4455, 120);
}

} // namespace

frmProgress::frmProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Searching..."));
    setModal(false);
    setFixedSize(Twips::toPixels(4650), Twips::toPixels(2610));

    caption(this, "Label1", QStringLiteral("Directory"), 120, 120, 735, 255);
    m_lblDirectory = value(this, "lblDirectory", 960, 120, 3615, 375);
    caption(this, "Label2", QStringLiteral("File"), 120, 480, 735, 255);
    m_lblFile = value(this, "lblFile", 960, 480, 3615, 375);

    rule(this, "Frame2", 960);
    // The heading sits on the rule and hides the line under it.
    auto* statistic = caption(this, "Label7", QStringLiteral("Statistic"), 360, 960, 975, 255);
    QFont bold = statistic->font();
    bold.setBold(true);
    statistic->setFont(bold);
    // The heading is created after the rule and so lies above it; the filled background is what
    // covers the line.
    statistic->setAutoFillBackground(true);
    statistic->setAlignment(Qt::AlignCenter);

    caption(this, "Label3", QStringLiteral("Files"), 120, 1320, 615, 255);
    m_lblNumFilesProcessed = value(this, "lblNumFilesProcessed", 720, 1320, 975, 255);
    // This caption spans 1800 to 2175 while its value starts at 2040. The value is created later
    // and lies on top, so keep the order of the two calls; Errors and Warnings overlap in the same
    // way.
    caption(this, "Label6", QStringLiteral("Ok"), 1800, 1320, 375, 255);
    m_lblNumOk = value(this, "lblNumOk", 2040, 1320, 855, 255, QColor(192, 255, 192));
    caption(this, "Label4", QStringLiteral("Errors"), 3000, 1320, 855, 255);
    m_lblNumErrors = value(this, "lblNumErrors", 3720, 1320, 855, 255, QColor(255, 192, 192));
    caption(this, "Label8", QStringLiteral("Count"), 120, 1560, 615, 255);
    m_lblFileCount = value(this, "lblFileCount", 720, 1560, 975, 255);
    caption(this, "Label5", QStringLiteral("Warnings"), 3000, 1560, 855, 255);
    m_lblNumWarnings = value(this, "lblNumWarnings", 3720, 1560, 855, 255, QColor(255, 255, 192));

    rule(this, "Frame1", 1920);

    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The left position is provisional: placeCancelButton moves the button to about (4650 - 1215)
    // / 2 = 1717 and keeps only the top.
    place(m_cmdCancel, 1680, 2160, 1215, 375);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmProgress::cancel);

    // Puts zeros into the counter labels, which would otherwise be blank until the owner's first
    // refresh.
    RefreshDisplay();
    placeCancelButton();
}

void frmProgress::IncErrors()
{
    ++m_numErrors;
}

void frmProgress::IncWarnings()
{
    ++m_numWarnings;
}

void frmProgress::IncOk()
{
    ++m_numOk;
}

void frmProgress::IncNumFilesProcessed()
{
    ++m_numFilesProcessed;
}

void frmProgress::setDirectory(const QString& directory)
{
    m_directory = directory;
}

void frmProgress::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

void frmProgress::RefreshDisplay()
{
    // 64-bit sum: three 32-bit counters cannot overflow it.
    const qint64 count = qint64(m_numWarnings) + m_numErrors + m_numOk;
    // The sum of the three results, independent of the number of files processed: 2 warnings, 1
    // error and 7 ok show 10.
    m_lblFileCount->setText(QString::number(count));
    m_lblFile->setText(m_fileName);
    m_lblDirectory->setText(m_directory);
    m_lblNumErrors->setText(QString::number(m_numErrors));
    m_lblNumWarnings->setText(QString::number(m_numWarnings));
    m_lblNumOk->setText(QString::number(m_numOk));
    m_lblNumFilesProcessed->setText(QString::number(m_numFilesProcessed));
}

// QDialog calls this on Escape. The base version is left out, so no result code is set and the
// finished and rejected signals are not sent from here.
void frmProgress::reject()
{
    cancel();
}

void frmProgress::cancel()
{
    // Hidden before the signal, so the window is already off the screen while the listeners run.
    hide();
    emit CancelPressed();
}

void frmProgress::closeEvent(QCloseEvent* event)
{
    cancel();
    event->accept();
}

void frmProgress::resizeEvent(QResizeEvent* event)
{
    // Qt holds back the resize event of a hidden window until it shows, so the setFixedSize call
    // in the constructor does not bring control here before the button exists.
    QDialog::resizeEvent(event);
    placeCancelButton();
}

void frmProgress::placeCancelButton()
{
    m_cmdCancel->move((width() - m_cmdCancel->width()) / 2, m_cmdCancel->y());
}

void frmProgress::changeEvent(QEvent* event)
{
    // Hiding the window can deactivate it too; the visibility test below keeps that from raising
    // it.
    QDialog::changeEvent(event);
    // Stay in front without taking the focus back: a message box of the run must stay answerable.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        raise();
}
