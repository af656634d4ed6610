/*
 * Builds a fixed-size modal box from the texts AppVersion supplies, and can start a system
 * information program found through the registry. The constructor places the controls at design
 * coordinates in twips, then lets the measured texts enlarge the box. ShowAbout runs one such box
 * per call. StartSysInfo tries two registry entries through GetKeyValue and shows a message when
 * neither leads to a program.
 */
#include "shell/frmAbout.h"

#include "core/AppVersion.h"
#include "core/Prompt.h"
#include "core/Twips.h"
#include "platform/Registry.h"
#include "shell/LabelFit.h"
#include "shell/ShellPictures.h"
#include "widgets/IShell.h"
#include "widgets/WindowPrompt.h"
#include "widgets/modShell.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtEndian>

namespace {

QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Without this, Qt would guess the format, and a text that looks like markup would be rendered
    // as such.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
    return l;
}

} // namespace

// CustomizeWindowHint drops the default title bar hints, so just the title and the close button
// are requested.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    const QString title = AppVersion::FileDescription();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + title);
    // This is the starting size; the last statement reads it back through size() and can only
    // enlarge it.
    setFixedSize(Twips::toPixels(5730), Twips::toPixels(3045));

    // The geometry must be set before the picture is requested, because the label's size is passed
    // to ShellPictures.
    Image1 = label(this, "Image1", 120, 120, 765, 2295);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    // The same picture as the information page's.
    Image1->setPixmap(ShellPictures::panel(Image1->size()));

    lblTitle = label(this, "lblTitle", 1050, 240, 3885, 480);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setText(title);

    lblVersion = label(this, "lblVersion", 1050, 780, 3885, 225);
    lblVersion->setText(QStringLiteral("Version ") + AppVersion::VersionText());

    lblDescription = label(this, "lblDescription", 1050, 1125, 3885, 1170);
    lblDescription->setWordWrap(true);
    lblDescription->setText(AppVersion::LegalCopyright());

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The third value is a width, so the line ends at 5654: it starts at 90 and is 5564 twips
    // long.
    line->setGeometry(Twips::toPixels(90), Twips::toPixels(2445), Twips::toPixels(5654 - 90), 2);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(Twips::toPixels(4245), Twips::toPixels(2625), Twips::toPixels(1260), Twips::toPixels(345));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(Twips::toPixels(4260), Twips::toPixels(3075), Twips::toPixels(1245), Twips::toPixels(345));
    // The button's top of 3075 lies below the design height of 3045. StartSysInfo is public and
    // can be called without it.
    cmdSysInfo->hide();
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    // The box grows when the font in use needs more room than the design gave its texts.
    setFixedSize(size().expandedTo(LabelFit::fit(this)));
}

void frmAbout::ShowAbout(QWidget* owner)
{
    frmAbout box(owner);
    windowPrompt().runDialog(box);
}

void frmAbout::StartSysInfo()
{
    // The system-information program registered on the machine, if any; on this platform the values
    // are usually absent and the message shows.
    QString program;
    // An unsupported value kind returns true but leaves program empty, so the emptiness test sends
    // it on to the second entry.
    if (GetKeyValue(int32_t(Registry::LocalMachine), QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), program) &&
        !program.isEmpty()) {
        modShell::shell().startDetached(program, {}, QString());
        return;
    }
    QString folder;
    if (GetKeyValue(int32_t(Registry::LocalMachine), QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                    QStringLiteral("MSINFO"), folder) &&
        !folder.isEmpty()) {
        const QString path = QDir(folder).filePath(QStringLiteral("MSINFO32.EXE"));
        // This path is composed from a folder and a fixed name, so it is started only if such a
        // file exists.
        if (QFileInfo(path).isFile()) {
            modShell::shell().startDetached(path, {}, QString());
            return;
        }
    }
    messageBox(QStringLiteral("System Information Is Unavailable At This Time"), PromptTypes::Icon::None,
               PromptTypes::Buttons::Ok, QString(), this);
}

bool frmAbout::GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    constexpr qsizetype BufferSize = 1024;
    const auto stored = Registry::instance().queryValue(static_cast<uint32_t>(KeyRoot), KeyName, SubKeyRef);
    // Exactly 1024 bytes are still accepted; 1025 count as unreadable.
    if (!stored || stored->data.size() > BufferSize) {
        KeyVal.clear();
        return false;
    }
    const QByteArray& data = stored->data;
    if (stored->type == Registry::Sz || stored->type == Registry::ExpandSz || stored->type == Registry::MultiSz) {
        KeyVal = QString::fromUtf8(data.endsWith('\0') ? data.chopped(1) : data);
    } else if (stored->type == Registry::Dword && data.size() == 4) {
        // The number is read as signed: bytes 10 00 00 00 give "16", FF FF FF FF give "-1".
        KeyVal = QString::number(qFromLittleEndian<qint32>(data.constData()));
    }
    return true;
}
