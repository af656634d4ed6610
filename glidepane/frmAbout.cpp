/*
 * Builds a fixed about box in its constructor: the texts of the GLIDEPANE_ macros become labels in
 * a two-column grid, above an OK button that accepts the dialog. The widgets have the dialog as
 * parent and are destroyed with it. The system-information notice uses none of them and goes
 * through Modal, so a replaced runner can take it over too.
 */
#include "glidepane/frmAbout.h"

#include "GlidepaneVersion.h"
#include "glidepane/Modal.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace GlidepaneLib {

namespace {

QLabel* plainLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Without a fixed format QLabel guesses, and would render a text that looks like HTML as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    // Both separators get this same name, so a lookup by name has to expect two matches.
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QStringLiteral(GLIDEPANE_TITLE);
    setWindowTitle(QStringLiteral("About ") + title);

    picAppIcon = new QLabel(this);
    picAppIcon->setObjectName(QStringLiteral("picAppIcon"));
    picAppIcon->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    picAppIcon->setAlignment(Qt::AlignTop);

    lblTitle = plainLabel("lblTitle", title, this);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    // Scaled from the label's own font, so 10 points become 14 and the title grows with the user's
    // font setting.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    lblTitle->setFont(titleFont);
    lblVersion = plainLabel("lblVersion",
                            QStringLiteral("Version %1.%2.%3")
                                .arg(GLIDEPANE_VERSION_MAJOR)
                                .arg(GLIDEPANE_VERSION_MINOR)
                                .arg(GLIDEPANE_VERSION_PATCH),
                            this);
    lblDescription = plainLabel("lblDescription", QStringLiteral(GLIDEPANE_COMMENTS), this);
    // Decoded as UTF-8 at run time, so the macro's bytes have to be UTF-8.
    lblDisclaimer = plainLabel("lblDisclaimer", QString::fromUtf8(GLIDEPANE_COPYRIGHT), this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    // The icon spans the three text rows beside it; the rows below span both columns.
    grid->addWidget(picAppIcon, 0, 0, 3, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(separator(this), 3, 0, 1, 2);
    grid->addWidget(lblDisclaimer, 4, 0, 1, 2);
    grid->addWidget(separator(this), 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    grid->addLayout(buttons, 6, 0, 1, 2);
    // Spare width goes to the texts, while the icon column keeps its size.
    grid->setColumnStretch(1, 1);
    setMinimumWidth(360);
}

void frmAbout::ShowSystemInfo()
{
    Modal::message(this, QMessageBox::NoIcon, QStringLiteral("System Information Is Unavailable At This Time"));
}

} // namespace GlidepaneLib
