/*
 * Builds a modal table of facts about the system, the program and its libraries, with a button
 * that copies the table as text. The facts come from two shared sources, one for the system and
 * one for the components, each replaced by a default when none is passed. Rows are appended
 * through Add, which puts the system and program rows in first, so component rows follow them
 * whoever adds them. The first showing sizes the window to its finished rows, so rows should be in
 * place before then. After that resizeEvent alone places the list and buttons.
 */
#include "shell/frmInfo.h"

#include "core/Common.h"

#include "core/AppVersion.h"
#include "core/Twips.h"
#include "shell/CInformation.h"
#include "shell/LinkedComponentTable.h"
#include "shell/LinuxSystemFacts.h"
#include "widgets/WindowPrompt.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSslSocket>
#include <QTreeWidget>

namespace {

// The label is the text shown in the table; the id is the key passed to the component table. Both
// are converted with fromLatin1, so they must stay within Latin-1.
struct ComponentRow {
    const char* label;
    const char* id;
};

// Labels name what each component is on this system: Qt and the XML and HTML parsers stand where the
// Windows scripting runtime, XML parser, script host and folder dialog stood.
constexpr ComponentRow kComponentRows[] = {
    {"Fennick Reader/Writer", "Fennick.FileHandler"},
    {"Qt Core Library", "QtCore"},
    {"Cordwell DLL", "Cordwell.API"},
    {"Glidepane", "GlidepaneLib.Glidepane"},
    {"Folder Dialog (Qt Widgets)", "QtWidgets.QFileDialog"},
    {"XML Parser (pugixml)", "pugixml"},
    {"HTML Parser (libxml2)", "libxml2"},
};

// Reports the Qt version in use at run time, then the TLS library's own version text. Where Qt
// finds no TLS support, a fixed sentence takes its place, so the row is never blank.
QString networkLibraryText()
{
    const QString tls =
        QSslSocket::supportsSsl() ? QSslSocket::sslLibraryVersionString() : QStringLiteral("No TLS library available.");
    return QStringLiteral("Qt Network ") + QString::fromLatin1(qVersion()) + QStringLiteral(" - ") + tls;
}

} // namespace

// The title bar hint without a close button hint leaves OK and the Escape key as the dialog's ways
// out.
frmInfo::frmInfo(QWidget* owner, std::shared_ptr<const SystemFacts> facts,
                 std::shared_ptr<const ComponentTable> components)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_facts(std::move(facts)),
      m_components(std::move(components))
{
    // The members are tested, not the parameters, because the parameters have been moved from by
    // now.
    if (!m_facts)
        m_facts = std::make_shared<LinuxSystemFacts>();
    if (!m_components)
        m_components = std::make_shared<LinkedComponentTable>();
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Information"));
    setSizeGripEnabled(true);

    lvwInfo = new QTreeWidget(this);
    lvwInfo->setObjectName(QStringLiteral("lvwInfo"));
    lvwInfo->setRootIsDecorated(false);
    lvwInfo->setAllColumnsShowFocus(true);
    lvwInfo->setAlternatingRowColors(true);
    lvwInfo->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Location")});

    cmdCopyToClipboard = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    cmdCopyToClipboard->setObjectName(QStringLiteral("cmdCopyToClipboard"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    // Copying leaves the dialog open; only OK ends it.
    connect(cmdCopyToClipboard, &QPushButton::clicked, this, &frmInfo::copyToClipboard);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    resize(Twips::toPixels(6225), Twips::toPixels(3420));
}

frmInfo::~frmInfo() = default;

// The dialog lives on the stack for one run. Component rows go in before it is run, so that the
// first sizing counts them.
void frmInfo::ShowInformation(QWidget* owner)
{
    frmInfo window(owner);
    window.addComponentRows();
    windowPrompt().runDialog(window);
}

void frmInfo::setVisible(bool visible)
{
    // Sized before the dialog centres itself on its owner.
    if (visible && !m_sized) {
        // Set once and not cleared, so a later showing keeps the size the user gave the window.
        m_sized = true;
        fitToRows();
    }
    QDialog::setVisible(visible);
}

void frmInfo::fitToRows()
{
    // Covers a dialog shown before any row was added; without it the sizes below would be taken
    // from an empty table.
    if (!m_loaded)
        loadOwnRows();
    const int frame = 2 * lvwInfo->frameWidth();
    int columns = 0;
    for (int column = 0; column < lvwInfo->columnCount(); ++column)
        columns += lvwInfo->columnWidth(column);
    const int rows = lvwInfo->topLevelItemCount();
    // The first row's height stands for all rows: 33 rows of 20 pixels ask for 660.
    const int rowHeight = rows > 0 ? lvwInfo->sizeHintForRow(0) : 0;
    // The strip under the list in twips: button height 375, margin below it 50, gap above it 100.
    // These must match the figures in resizeEvent.
    const int below = Twips::toPixels(375 + 50 + 100);
    QSize wanted(columns + frame + lvwInfo->verticalScrollBar()->sizeHint().width(),
                 lvwInfo->header()->sizeHint().height() + rows * rowHeight + frame + below);
    wanted = wanted.expandedTo(QSize(Twips::toPixels(6225), Twips::toPixels(3420)));
    // Every column, and as many rows as the screen holds with room for the window's frame.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Multiplying before dividing keeps the integer arithmetic exact enough: an area of 1920
        // by 1080 allows 1728 by 918.
        const QSize most(area.width() * 9 / 10, area.height() * 17 / 20);
        // Columns wider than the screen bring a scroll bar under the rows.
        if (wanted.width() > most.width())
            wanted.rheight() += lvwInfo->horizontalScrollBar()->sizeHint().height();
        // Comes after the minimum size, so on a small screen the screen's limit wins.
        wanted = wanted.boundedTo(most);
    }
    resize(wanted);
}

void frmInfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int buttonHeight = Twips::toPixels(375);
    // Works upwards from the bottom edge; the clamps here and for the list keep a very low window
    // from giving negative positions or heights.
    const int top = std::max(0, height() - buttonHeight - Twips::toPixels(50));
    cmdCopyToClipboard->setGeometry(Twips::toPixels(120), top, Twips::toPixels(4695), buttonHeight);
    // Copy ends at 120 + 4695 = 4815 twips and OK starts at 4920, a gap of 105. OK ends at 6135,
    // inside the starting width of 6225. The buttons don't stretch with the window.
    cmdOK->setGeometry(Twips::toPixels(4920), top, Twips::toPixels(1215), buttonHeight);
    lvwInfo->setGeometry(0, 0, width(), std::max(0, top - Twips::toPixels(100)));
}

void frmInfo::loadOwnRows()
{
    // Must be set before the first Add, which calls back here while it is false and would recurse
    // without end.
    m_loaded = true;
    const CInformation info(*m_facts);
    const auto& cpu = info.CPUInformation();
    Add(QStringLiteral("- General ---"), QStringLiteral("-"), true, {});
    Add(QStringLiteral("OS"), info.os(), false, {});
    Add(QStringLiteral("OS Version"), info.OSVersion(), false, {});
    Add(QStringLiteral("OS Major Version"), info.OSMajorVersion(), false, {});
    Add(QStringLiteral("OS Minor Version"), info.OSMinorVersion(), false, {});
    Add(QStringLiteral("OS Build Number"), info.OSBuildNumber(), false, {});
    Add(QStringLiteral("OS CSDVersion"), info.OSCSDVersion(), false, {});
    Add(QStringLiteral("CPU Type"), QString::number(cpu.ProcessorType()), false, {});
    Add(QStringLiteral("Number of CPUs"), QString::number(cpu.NumberOfProcessors()), false, {});
    Add(QStringLiteral("CPU Level"), cpu.ProcessorLevel(), false, {});
    Add(QStringLiteral("CPU Revision"), cpu.ProcessorRevision(), false, {});
    Add(QStringLiteral("CPU Speed (Approx)"), cpu.ClockSpeed(), false, {});
    Add(QStringLiteral("Computer Name"), info.ComputerName(), false, {});
    Add(QStringLiteral("User Name"), info.UserName(), false, {});
    Add(QStringLiteral("Network Library"), networkLibraryText(), false, {});
    Add(QStringLiteral("- Applikation '") + AppVersion::FileDescription() + QStringLiteral("'---"), {}, true, {});
    Add(QStringLiteral("File Version"), AppVersion::VersionText(), false, QCoreApplication::applicationFilePath());
}

void frmInfo::Add(const QString& PropertyName, const QString& Value, bool ItemBold, const QString& FilePath)
{
    if (!m_loaded)
        loadOwnRows();
    auto* item = new QTreeWidgetItem(lvwInfo, {PropertyName, Value, FilePath});
    if (ItemBold) {
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
    }
    // Runs after the bold font is set, so the wider bold text is measured too. fitToRows relies on
    // these widths.
    for (int column = 0; column < lvwInfo->columnCount(); ++column)
        lvwInfo->resizeColumnToContents(column);
}

void frmInfo::addItem(const QString& ProgID)
{
    // The version the loaded file carries, as for any other file. Only our own libraries carry a version
    // block here; for the others the library's own answer stands in.
    const ComponentFacts facts = m_components->find(ProgID);
    // Without a path no file is asked and the location stays blank. The row is added even when
    // neither source gives a version.
    QString version = facts.path.isEmpty() ? QString() : Common::GetFileVersion(facts.path);
    if (version.isEmpty())
        version = facts.version;
    Add(QStringLiteral("File Version"), version, false, facts.path);
}

bool frmInfo::IsAppPresent(const QString& strSubKey, const QString&) const
{
    return m_components->find(strSubKey).present;
}

bool frmInfo::ComCtlVersion(int32_t& lMajor, int32_t& lMinor, int32_t& lBuild) const
{
    const QVersionNumber version = QLibraryInfo::version();
    lMajor = version.majorVersion();
    lMinor = version.minorVersion();
    lBuild = version.microVersion();
    return true;
}

// Each component takes two rows: a bold one with True or False, then its file version, added even
// for an absent component.
void frmInfo::addComponentRow(const QString& label, const QString& ProgID)
{
    Add(label, IsAppPresent(ProgID, {}) ? QStringLiteral("True") : QStringLiteral("False"), true, {});
    addItem(ProgID);
}

void frmInfo::addComponentRows()
{
    for (const auto& row : kComponentRows)
        addComponentRow(QString::fromLatin1(row.label), QString::fromLatin1(row.id));
    Add(QStringLiteral("Widget Library"), {}, true, {});
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    // The condition is finished before either branch is evaluated, so the three numbers are filled
    // in by the time arg reads them.
    Add(QStringLiteral("Qt Widgets"),
        ComCtlVersion(major, minor, build) ? QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build)
                                           : QStringLiteral("unknown"),
        false, {});
}

// Each cell, the last included, is followed by a tab, and each line ends in CR LF. A row with
// property OS, value Linux and no location becomes OS, tab, Linux, tab, tab, CR LF. The column
// headings form the first line.
QString frmInfo::tableText() const
{
    QString text;
    QTreeWidgetItem* header = lvwInfo->headerItem();
    for (int column = 0; column < lvwInfo->columnCount(); ++column)
        text += header->text(column) + QLatin1Char('\t');
    text += QStringLiteral("\r\n");
    for (int row = 0; row < lvwInfo->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvwInfo->topLevelItem(row);
        for (int column = 0; column < lvwInfo->columnCount(); ++column)
            text += item->text(column) + QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    return text;
}

void frmInfo::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(tableText());
}
