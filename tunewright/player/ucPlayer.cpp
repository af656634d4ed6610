#include "player/ucPlayer.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/BinaryFile.h"
#include "core/ChangeManager.h"
#include "core/ErrorBranches.h"
#include "core/HelperFunctions.h"
#include "core/IServiceCall.h"
#include "core/PlayerTexts.h"
#include "core/ServiceManager.h"
#include "core/SettingsRead.h"
#include "core/Twips.h"
#include "core/XMLIniFile.h"
#include "editor/modTag.h"
#include "editor/ucID3v1xTag.h"
#include "media/cMPEGHeader.h"
#include "media/modFileFunction.h"
#include "media/modID3v2.h"
#include "player/TwipEdges.h"
#include "player/WinColor.h"
#include "player/ucMasterVolume.h"
#include "player/ucPlayerDisplay.h"
#include "shell/FrameMessages.h"
#include "shell/MenuItemArray.h"
#include "shell/SettingText.h"
#include "widgets/DeferredIconEngine.h"
#include "widgets/LabelPicture.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cordwell/API.h>
#include <string>

using TwipEdges::bottom;
using TwipEdges::right;
using Twips::toPixels;

namespace {

constexpr int RefreshInterval = 250;
constexpr int RackGrey = 0x00C0C0C0;

// The player library's failures as the program's own, number and all.
template <typename Fn> auto call(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const cordwell::Error& e) {
        raiseError(e.Number, e.Source, e.Description);
    }
}

} // namespace

ucPlayer::ucPlayer(QWidget* parent, cordwell::API* player)
    : QWidget(parent), m_player(player ? player : &cordwell::api()), m_audioFile(std::make_shared<AudioFile>())
{
    setObjectName(QStringLiteral("ucPlayer"));
    m_error.Clear();
    buildControls();
    logAndReportBranch(QStringLiteral("ucPlayer::UserControl_Initialize"), m_error, [this] {
        picTimePosition->setPalette(txtFile->palette());
        picTimePosition->setBackgroundRole(QPalette::Base);
        picTimePosition->setAutoFillBackground(true);
        ApplyDisplayColor(2);
        tmrRefresh->stop();
        m_sliderFree = false;
        sldTimePosition->setMinimum(0);
        sldTimePosition->setPageStep(10);
        sldTimePosition->setSingleStep(1);
        sldTimePosition->setTickInterval(10);
        lblTotalTime->setText(PlayerTexts::FormatTime(0));
        layoutDisplay();
    });
    qApp->installEventFilter(this);
}

ucPlayer::~ucPlayer()
{
    qApp->removeEventFilter(this);
    if (m_attached && g_pChangeManager)
        logAndReturn(QStringLiteral("ucPlayer::UserControl_Terminate"), m_error, [this] { m_audioFile->Detach(this); });
}

void ucPlayer::buildControls()
{
    resize(toPixels(9000), toPixels(5400));
    setAcceptDrops(true);
    QStyle* look = style();

    shpRackColor = new QFrame(this);
    shpRackColor->setObjectName(QStringLiteral("shpRackColor"));
    WinColor::paint(shpRackColor, RackGrey, 0);

    tbrOptions = new QToolButton(this);
    tbrOptions->setObjectName(QStringLiteral("tbrOptions"));
    // No mnemonic: Alt+S is the page's own key, and a second one would fire twice.
    tbrOptions->setText(QStringLiteral("Services"));
    tbrOptions->setIcon(look->standardIcon(QStyle::SP_FileDialogDetailedView));
    tbrOptions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrOptions->setAutoRaise(true);
    tbrOptions->setGeometry(0, 0, toPixels(1500), toPixels(375));
    connect(tbrOptions, &QToolButton::clicked, this, [this] {
        reportBranch(QStringLiteral("ucPlayer::tbrMain_ButtonClick"), m_error, [this] { openServices(); });
    });

    mnuServices = new QMenu(QStringLiteral("Services"), this);
    mnuServices->setObjectName(QStringLiteral("mnuServices"));
    QAction* none = mnuServices->addAction(QStringLiteral("No service available"));
    none->setObjectName(QStringLiteral("mnuService0"));
    mnuServices->addSeparator();
    QAction* cancel = mnuServices->addAction(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("mnuCancel"));
    m_serviceItems = new MenuItemArray(mnuServices, none, this);

    picTitle = new QFrame(this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    lblHeaderTitle = WinColor::plainLabel(picTitle, QStringLiteral("lblHeaderTitle"));
    QFont titleFont = font();
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    lblHeaderTitle->setFont(titleFont);

    frmDelimiter = new QFrame(this);
    frmDelimiter->setObjectName(QStringLiteral("frmDelimiter"));
    frmDelimiter->setFrameShape(QFrame::HLine);
    frmDelimiter->setFrameShadow(QFrame::Sunken);
    frmDelimiter->setGeometry(0, toPixels(390), width(), 2);

    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->setAcceptDrops(false);
    txtFile->setToolTip(QStringLiteral("Drag and drop MP3-Files."));
    txtFile->setGeometry(Twips::toRect(120, 480, 8760, 315));

    m_display = new ucPlayerDisplay(this);
    m_display->setGeometry(Twips::toRect(120, 0, 6300, 1200));
    connect(m_display, &ucPlayerDisplay::colorBoxClicked, this, [this](int box) {
        // Box order green, cyan, red, orange; scheme order green, red, cyan, orange.
        static constexpr int32_t Scheme[] = {0, 2, 1, 3};
        m_displayColor = Scheme[box];
        ApplyDisplayColor(m_displayColor);
    });

    picTimePosition = new QFrame(this);
    picTimePosition->setObjectName(QStringLiteral("picTimePosition"));
    sldTimePosition = new QSlider(Qt::Horizontal, picTimePosition);
    sldTimePosition->setObjectName(QStringLiteral("sldTimePosition"));
    sldTimePosition->setAccessibleName(QStringLiteral("Position"));
    sldTimePosition->setTickPosition(QSlider::TicksBelow);
    // Mouse buttons on the slider are followed in eventFilter: a press holds it, the last release seeks once.
    // Only the keys move it in one step without a button down, and each such step seeks at once; the drag's
    // and the groove repeat's moves wait for the release, and the tick's own moves are no action.
    connect(sldTimePosition, &QSlider::actionTriggered, this, [this](int action) {
        if (!m_sliderButtonDown && action != QAbstractSlider::SliderNoAction && action != QAbstractSlider::SliderMove)
            handle(QStringLiteral("ucPlayer::sldTimePosition_MouseUp"), [this] { seek(); });
    });

    picTotalTime = new QFrame(this);
    picTotalTime->setObjectName(QStringLiteral("picTotalTime"));
    picTotalTime->setToolTip(QStringLiteral("Song length"));
    lblTotalTime = WinColor::plainLabel(picTotalTime, QStringLiteral("lblTotalTime"));
    lblTotalTime->setAlignment(Qt::AlignCenter);
    QFont timeFont = font();
    timeFont.setPointSizeF(13.5);
    lblTotalTime->setFont(timeFont);

    picMasterVolume = new QFrame(this);
    picMasterVolume->setObjectName(QStringLiteral("picMasterVolume"));
    m_masterVolume = new ucMasterVolume(picMasterVolume);
    m_masterVolume->setObjectName(QStringLiteral("ucMasterVolume"));
    connect(m_masterVolume, &ucMasterVolume::VolumeChanged, this, [this](int volume) {
        handle(QStringLiteral("ucPlayer::ucMasterVolume_VolumeChanged"),
               [this, volume] { call([&] { return m_player->SetVolume(static_cast<int16_t>(volume)); }); });
    });

    const auto button = [&](const QString& name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(look->standardIcon(icon));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setEnabled(false);
        return b;
    };
    cmdPlay = button(QStringLiteral("cmdPlay"), QStyle::SP_MediaPlay, QStringLiteral("Play"));
    cmdPause = button(QStringLiteral("cmdPause"), QStyle::SP_MediaPause, QStringLiteral("Pause"));
    cmdStop = button(QStringLiteral("cmdStop"), QStyle::SP_MediaStop, QStringLiteral("Stop"));
    connect(cmdPlay, &QToolButton::clicked, this,
            [this] { handle(QStringLiteral("ucPlayer::cmdPlay_Click"), [this] { play(); }); });
    connect(cmdPause, &QToolButton::clicked, this,
            [this] { handle(QStringLiteral("ucPlayer::cmdPause_Click"), [this] { pause(); }); });
    connect(cmdStop, &QToolButton::clicked, this,
            [this] { handle(QStringLiteral("ucPlayer::cmdStop_Click"), [this] { stop(); }); });

    auto* statusCaption = WinColor::plainLabel(this, QStringLiteral("lblStatusDesc"), QStringLiteral("Status:"));
    lblStatus = WinColor::plainLabel(this, QStringLiteral("lblStatus"));

    frmWarning = new QFrame(this);
    frmWarning->setObjectName(QStringLiteral("frmWarning"));
    auto* warningPicture = new QLabel(frmWarning);
    LabelPicture::setOn(warningPicture, look->standardIcon(QStyle::SP_MessageBoxWarning), QSize(32, 32));
    warningPicture->setGeometry(Twips::toRect(120, 60, 480, 480));
    auto* warningText =
        WinColor::plainLabel(frmWarning, QStringLiteral("lblWarning"), QStringLiteral("Cordwell not found!"));
    QFont warningFont = font();
    warningFont.setPointSizeF(13.5);
    warningFont.setBold(true);
    warningText->setFont(warningFont);
    QPalette red = warningText->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warningText->setPalette(red);
    warningText->move(toPixels(720), toPixels(120));
    warningText->adjustSize();
    frmWarning->resize(width(), toPixels(600));
    frmWarning->hide();

    chkCloseCordwell = new QCheckBox(QStringLiteral("Stop player when exitting"), this);
    chkCloseCordwell->setObjectName(QStringLiteral("chkCloseCordwell"));
    chkCloseCordwell->hide();

    m_tagPanel = new ucID3v1xTag(this);
    m_tagPanel->setObjectName(QStringLiteral("ucID3v1xTag"));
    m_tagPanel->hide();

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    connect(tmrRefresh, &QTimer::timeout, this, [this] {
        handle(QStringLiteral("ucPlayer::tmrRefresh_Timer"), [this] {
            refreshTick();
            followPlayer();
        });
    });

    // Below the display: the position slider and the length; the display reaches to the length's right edge.
    const int belowDisplay = 120 + 480 + 315 + 150 + 1200 + 60;
    picTimePosition->setGeometry(Twips::toRect(120, belowDisplay, 5040, 450));
    sldTimePosition->setGeometry(0, 0, picTimePosition->width(), picTimePosition->height());
    picTotalTime->setGeometry(Twips::toRect(5220, belowDisplay, 1200, 450));
    lblTotalTime->setGeometry(0, 0, picTotalTime->width(), picTotalTime->height());
    const int buttonsTop = belowDisplay + 450 + 120;
    cmdPlay->setGeometry(Twips::toRect(120, buttonsTop, 495, 495));
    cmdPause->setGeometry(Twips::toRect(675, buttonsTop, 495, 495));
    cmdStop->setGeometry(Twips::toRect(1230, buttonsTop, 495, 495));
    statusCaption->setGeometry(Twips::toRect(1900, buttonsTop + 120, 700, 255));
    lblStatus->setGeometry(Twips::toRect(2600, buttonsTop + 120, 3000, 255));
}

void ucPlayer::layoutDisplay()
{
    // The display sits under the file box and reaches to the right edge of the length box.
    m_display->setGeometry(m_display->x(), toPixels(bottom(txtFile) + 150),
                           picTotalTime->geometry().right() + 1 - m_display->x(), m_display->height());
    picMasterVolume->setGeometry(toPixels(right(m_display) + 50), m_display->y(), toPixels(1305),
                                 cmdPlay->geometry().bottom() + 1 - m_display->y());
    m_masterVolume->resize(m_masterVolume->width(), picMasterVolume->height());
    picMasterVolume->resize(m_masterVolume->width(), picMasterVolume->height());
    shpRackColor->setGeometry(m_display->x() - toPixels(60), m_display->y() - toPixels(60),
                              picMasterVolume->geometry().right() - m_display->x() + toPixels(180),
                              picMasterVolume->height() + toPixels(120));

    m_display->layOut();
}

void ucPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each move on its own: one that fails leaves the others.
    const auto attempt = [this](const char* what, const std::function<void()>& move) {
        logAndReturn(QStringLiteral("ucPlayer::UserControl_Resize ") + QLatin1String(what), m_error, move);
    };
    attempt("txtFile", [this] { txtFile->setGeometry(0, txtFile->y(), width(), txtFile->height()); });
    attempt("frmDelimiter", [this] { frmDelimiter->resize(width(), frmDelimiter->height()); });
    attempt("frmWarning",
            [this] { frmWarning->setGeometry(0, height() - frmWarning->height(), width(), frmWarning->height()); });
    attempt("picTitle", [this] { picTitle->move(width() - picTitle->width(), 0); });
}

void ucPlayer::handle(const QString& handler, const std::function<void()>& body)
{
    try {
        body();
    } catch (...) {
        // A failure that repeats on every tick is said once.
        tmrRefresh->stop();
        modError::ShowError(handler, std::current_exception(), m_error);
    }
}

// ---- set-up, showing, ending

void ucPlayer::Initialize()
{
    InitializeFrame();
}

void ucPlayer::InitializeFrame()
{
    if (m_setUp)
        return;
    emit ShowMessage(AppTitle() + QStringLiteral(": Initializing..."), 1);
    m_serviceMenu.Create(m_serviceItems, g_pServiceManager.get());
    if (g_pServiceManager)
        g_pServiceManager->RegisterServiceCaller(this);
    m_sliderFree = true;
    // A player started here is not waited for, so the main window does not wait for it either; it starts at
    // the volume set below for one found running.
    const auto volume = static_cast<int16_t>(m_masterVolume->VolumeValue());
    bool started = false;
    logAndReturn(QStringLiteral("ucPlayer::InitializeFrame"), m_error, [&] {
        m_playingAtSetup = call([&] { return m_player->CordwellIsPlayingOrStart(volume, &started); }) != 0;
    });

    lblHeaderTitle->setText(AppTitle());
    lblHeaderTitle->adjustSize();
    lblHeaderTitle->move(0, 0);
    picTitle->resize(lblHeaderTitle->size());
    picTitle->move(width() - picTitle->width(), 0);

    // Attached once: a set-up run again after a failure must not attach a second time.
    if (!m_attached) {
        m_audioFile = followSubject(m_audioFile, this);
        m_attached = g_pChangeManager != nullptr;
    }
    m_playerAvailable = PlayerAvailable();
    EnableControls(m_playerAvailable);
    if (m_playerAvailable && !m_playingAtSetup) {
        chkCloseCordwell->setChecked(true);
        if (!started)
            call([&] { return m_player->SetVolume(volume); });
    } else {
        chkCloseCordwell->setChecked(false);
    }
    LoadSettings();
    m_setUp = true;
}

bool ucPlayer::PlayerAvailable()
{
    return logAndReturn(QStringLiteral("ucPlayer::PlayerAvailable"), m_error, false, [this] {
        const QString program = call([this] { return m_player->CordwellPfad(); });
        // "0" means no player; only an absolute path names a program.
        return !program.isEmpty() && QFileInfo(program).isAbsolute() && HelperFunctions::FileExists(program);
    });
}

void ucPlayer::EnableControls(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPlay, cmdStop, cmdPause, sldTimePosition})
        w->setEnabled(enabled);
}

void ucPlayer::LoadSettings()
{
    const QString file = AppPaths::settingsFile(QStringLiteral("ucPlayer"));
    XMLIniFile document;
    document.InitializeOrNew(file);
    const QString section = QStringLiteral("General");
    m_audioFile->setName(document.getSectionValue(section, QStringLiteral("FileName"), QString()));
    // A damaged value must not keep the page from setting up: the default stands.
    SettingsRead read(document, QStringLiteral("ucPlayer::LoadSettings"));
    const int32_t color =
        read.value(section, QStringLiteral("DisplayColor"), QStringLiteral("2"), int32_t{2}, [](const QString& stored) {
            return static_cast<int32_t>(SettingText::toInteger(stored, QStringLiteral("ucPlayer")));
        });
    read.finish();
    m_displayColor = color;
    ApplyDisplayColor(color);
    if (!m_audioFile->Name().isEmpty())
        LoadAudioFile(m_audioFile->Name());
}

void ucPlayer::SaveSettings()
{
    XMLIniFile document;
    document.InitializeOrNew(AppPaths::settingsFile(QStringLiteral("ucPlayer")));
    const QString section = QStringLiteral("General");
    for (const auto& [key, value] : {std::pair{QStringLiteral("FileName"), QVariant(m_audioFile->Name())},
                                     std::pair{QStringLiteral("DisplayColor"), QVariant(m_displayColor)}}) {
        document.writeOrRaise(section, key, value);
    }
}

void ucPlayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The main window coming back from the task bar is no showing of the page.
    if (event->spontaneous())
        return;
    logAndReportBranch(QStringLiteral("ucPlayer::UserControl_Show"), m_error, [this] {
        // The set-up has just looked for the player; a later showing looks again.
        if (!m_setUp) {
            InitializeFrame();
        } else {
            m_playerAvailable = PlayerAvailable();
            EnableControls(m_playerAvailable);
        }
        refreshTick();
        setStatus(QString());
        if (!m_playerAvailable) {
            tmrRefresh->stop();
            setStatus(QStringLiteral("Cordwell not found."));
            frmWarning->show();
            frmWarning->raise();
            return;
        }
        frmWarning->hide();
        if (call([this] { return m_player->CordwellIsPlaying(); }) != 0) {
            setStatus(QStringLiteral("Playing"));
            tmrRefresh->start(RefreshInterval);
        } else {
            tmrRefresh->stop();
            setStatus(QStringLiteral("Not playing"));
        }
    });
}

void ucPlayer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        tmrRefresh->stop();
}

void ucPlayer::Terminate()
{
    if (!m_setUp)
        return;
    logAndReportBranch(QStringLiteral("ucPlayer::UserControl_Terminate"), m_error, [this] {
        tmrRefresh->stop();
        if (m_attached) {
            m_attached = false;
            m_audioFile->Detach(this);
        }
        if (chkCloseCordwell->isChecked() && m_playerAvailable)
            call([this] { return m_player->KillCordwell(); });
        SaveSettings();
    });
}

QVariant ucPlayer::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    FrameMessages::showNodeSelected(AppNodeText(), selectedNode);
    return {};
}

QIcon ucPlayer::AppImage() const
{
    return DeferredIconEngine::atSize(style()->standardIcon(QStyle::SP_MediaPlay), 16);
}

bool ucPlayer::StopPlayerOnExit() const
{
    return chkCloseCordwell->isChecked();
}

void ucPlayer::setStopPlayerOnExit(bool value)
{
    chkCloseCordwell->setChecked(value);
}

void ucPlayer::setAudioFile(const QString& path)
{
    call([&] {
        m_player->LoadFile(path);
        return m_player->StartCordwellPlay();
    });
}

// ---- the current file

void ucPlayer::Update(const std::shared_ptr<ISubject>& theChangedSubject)
{
    auto file = std::dynamic_pointer_cast<AudioFile>(theChangedSubject);
    if (!file)
        return;
    passOnBranch(QStringLiteral("ucPlayer::IObserver_Update()"), std::nullopt,
                 ErrorBranches::PassOnForm::SourceDescription, [&] {
                     m_audioFile = file;
                     showFile(file->Name());
                 });
}

void ucPlayer::showFile(const QString& path)
{
    if (HelperFunctions::IsZIPFile(path)) {
        emit ShowMessage(QStringLiteral("This is a ZIP-Archive"), 2);
        return;
    }
    if (!HelperFunctions::FileExists(path))
        return;
    txtFile->setText(path);
    if (!m_playerAvailable) {
        emit ShowMessage(QStringLiteral("Unable to play song: Cordwell not found."), 2);
        return;
    }
    modTag::LoadTag(path, *m_tagPanel);
    if (m_tagPanel->TagType() != fennick::ID3Unknown) {
        const PlayerTexts::TitleLine line =
            PlayerTexts::FromTag(m_tagPanel->Artist(), m_tagPanel->Album(), m_tagPanel->Title(), m_tagPanel->Comment());
        m_display->setTitleLine(line.text, line.format);
        m_display->setTagLabels(PlayerTexts::GenreText(m_tagPanel->Genre()), PlayerTexts::FieldText(m_tagPanel->Year()),
                                m_tagPanel->TagType() == fennick::ID3V11 ? QString::number(m_tagPanel->Track())
                                                                         : QStringLiteral("-"));
    } else {
        m_display->setTitleLine(modFileFunction::GetBaseNamePart(path), QStringLiteral("[File-Name]"));
        m_display->setTagLabels(QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"));
    }

    // One open for the ID3v2 probe and the frame search, which share its head read.
    BinaryFile file;
    file.open(path);
    int32_t tagSize = 0;
    int32_t tagStart = 1;
    modID3v2::FindID3v2Tag(file, tagSize, tagStart);
    cMPEGHeader header;
    const bool found = !file.notFound() && header.ReadHeader(file, tagSize + tagStart);
    // Without a header the reader's rate is no value of the file: 0. The rate shows the user's decimal
    // separator; the program's default locale is C, for the numbers it stores.
    m_display->setRates(
        PlayerTexts::BitRateText(found, header.BitRate()),
        PlayerTexts::SamplingRateText(found ? header.Frequency() : 0, QLocale::system().decimalPoint().at(0)));

    m_masterVolume->initVolume();

    if (path != m_previousFile || !m_playing) {
        if (call([this] { return m_player->CordwellIsPlaying(); }) == 1)
            m_playing = true;
        else
            loadForPlay(path, m_previousFile);
        callService(3, m_previousFile);
        if (m_setUp) {
            play();
            m_previousFile = path;
        }
    } else if (m_paused && m_setUp) {
        pause();
    } else if (!m_paused && m_setUp) {
        callService(1, m_previousFile);
    }
}

void ucPlayer::LoadAudioFile(const QString& path)
{
    m_tagPanel->Clear();
    if (!HelperFunctions::FileExists(path)) {
        emit ShowMessage(QStringLiteral("File does not exist (") + path + QStringLiteral(")."), 1);
        return;
    }
    if (HelperFunctions::IsZIPFile(path)) {
        emit ShowMessage(QStringLiteral("This is a ZIP-Archive."), 1);
        return;
    }
    m_previousFile = m_audioFile->Name();
    m_audioFile->setName(path);
    m_audioFile->Notify();
}

// ---- play, pause, stop

void ucPlayer::setStatus(const QString& text)
{
    lblStatus->setText(text);
}

void ucPlayer::showNotPlaying(const QString& told)
{
    // The tag editor unmarks the file it was told plays or pauses.
    if (m_playing || m_paused)
        callService(3, told);
    setStatus(QStringLiteral("Not playing"));
    tmrRefresh->stop();
    m_playing = false;
    m_paused = false;
    // Pages told of the file before this one may have said "Playing file..."; it does not play.
    emit ShowMessage(QString(), 0);
}

void ucPlayer::loadForPlay(const QString& path, QString played)
{
    try {
        call([&] { m_player->LoadFile(path); });
    } catch (...) {
        // The player may have let go of what it played already: nothing plays now, and the next Play loads
        // again, before the failure goes on.
        showNotPlaying(played);
        m_loadedByPlay.clear();
        throw;
    }
}

void ucPlayer::play()
{
    if (!m_playerAvailable)
        return;
    const QString path = m_audioFile->Name();
    const QString played = m_loadedByPlay;
    // A player that ended, for whatever reason, was started again without the file: it is loaded again. One that
    // does not answer may still hold it, paused where it was.
    if (!m_loadedByPlay.isEmpty() && call([this] { return m_player->GetPlayListLength(); }) != 1 &&
        m_player->CordwellAnswers())
        m_loadedByPlay.clear();
    if (path != m_loadedByPlay) {
        loadForPlay(path, played);
        m_loadedByPlay = path;
    }
    bool started = false;
    try {
        started = call([this] { return m_player->StartCordwellPlay(); });
    } catch (...) {
        // The player gave the file up and says why: the page stops showing a playing file before the
        // failure goes on to be shown. What the player holds now is unknown: the next Play loads again.
        showNotPlaying(played);
        m_loadedByPlay.clear();
        throw;
    }
    if (!started) {
        // A player that does not answer has said nothing: what the page shows stands.
        if (!m_player->CordwellAnswers())
            return;
        // A file the player would not play is not playing: nothing polls, and the tag editor is not told it
        // plays.
        showNotPlaying(played);
        m_loadedByPlay.clear();
        return;
    }
    setStatus(QStringLiteral("Playing"));
    tmrRefresh->start(RefreshInterval);
    m_playing = true;
    m_paused = false;
    callService(1, path);
}

void ucPlayer::pause()
{
    if (!m_playerAvailable)
        return;
    if (m_paused) {
        m_paused = false;
        play();
        return;
    }
    call([this] { return m_player->PauseCordwellPlay(); });
    setStatus(QStringLiteral("Plaused"));
    m_paused = true;
    tmrRefresh->stop();
    callService(2, m_audioFile->Name());
}

void ucPlayer::stop()
{
    if (!m_playerAvailable)
        return;
    call([this] { return m_player->StopCordwellPlay(); });
    setStatus(QStringLiteral("Stopped"));
    tmrRefresh->stop();
    m_playing = false;
    m_paused = false;
    callService(3, m_audioFile->Name());
}

// ---- display

void ucPlayer::ApplyDisplayColor(int32_t color)
{
    m_display->ApplyDisplayColor(color);
    QPalette timePalette = lblTotalTime->palette();
    timePalette.setColor(QPalette::WindowText, WinColor::toQColor(m_display->DotColor()));
    lblTotalTime->setPalette(timePalette);
    WinColor::paint(picTotalTime, m_display->DotBackColor(), m_display->DotColor());
}

void ucPlayer::refreshTick()
{
    if (!m_playerAvailable)
        return;
    const int32_t position = call([this] { return m_player->CurPos(); });
    m_display->ShowTime(PlayerTexts::FormatTime(position));
    const int32_t length = call([this] { return m_player->GetTrackLength(); });
    lblTotalTime->setText(PlayerTexts::FormatTime(length * 1000));
    const int32_t sliderLength = length <= 0 ? 1 : length;
    if (m_sliderFree) {
        if (sldTimePosition->maximum() != sliderLength)
            sldTimePosition->setMaximum(sliderLength);
        if (position / 1000 < sliderLength)
            sldTimePosition->setValue(position / 1000);
    }
    m_display->scrollTitle();
}

void ucPlayer::followPlayer()
{
    if (!m_playerAvailable)
        return;
    // The page shows what the player does: a file that played to its end, or a player that ended or was
    // stopped, is no longer shown as playing, and the tag editor hears of it.
    const int16_t state = call([this] { return m_player->CordwellIsPlaying(); });
    // A player that does not answer (a slow or stopped one) has not stopped: what the page shows stands.
    if (!m_player->CordwellAnswers())
        return;
    const bool playing = state == 1 || state == 3;
    const bool paused = state == 3;
    setStatus(paused ? QStringLiteral("Plaused") : playing ? QStringLiteral("Playing") : QStringLiteral("Not playing"));
    if (playing == m_playing && paused == m_paused)
        return;
    m_playing = playing;
    m_paused = paused;
    // Play File, Pause File or Stop File.
    callService(paused ? 2 : playing ? 1 : 3, m_audioFile->Name());
}

void ucPlayer::seek()
{
    m_sliderFree = true;
    if (m_playerAvailable)
        // The position, not the value: during a step the value follows only after the action is handled.
        call([this] { return m_player->GoToTime(sldTimePosition->sliderPosition() * 1000); });
}

// ---- services

void ucPlayer::AddService(const std::shared_ptr<IServiceCall>& theServiceCall)
{
    if (!theServiceCall)
        return;
    if (theServiceCall->HasImplementation()) {
        m_serviceMenu.AddService(theServiceCall);
        for (int i = 1; i < m_serviceItems->count(); ++i)
            m_serviceItems->item(i)->setObjectName(QStringLiteral("mnuService%1").arg(i));
        return;
    }
    const QString key = theServiceCall->Key();
    if (key == QLatin1String("2_ucTagEditor"))
        m_serviceKeys[1] = key;
    else if (key == QLatin1String("4_ucTagEditor"))
        m_serviceKeys[2] = key;
    else if (key == QLatin1String("3_ucTagEditor"))
        m_serviceKeys[3] = key;
}

void ucPlayer::callService(int number, const QString& path)
{
    const auto key = m_serviceKeys.constFind(number);
    if (key == m_serviceKeys.constEnd() || !g_pServiceManager)
        return;
    // The tag editor only marks its row: a failure there must not stop the player.
    cError ignored;
    logAndReturn(QStringLiteral("ucPlayer::CallService"), ignored,
                 [&] { g_pServiceManager->CallService(*key, QVariant(path)); });
}

void ucPlayer::openServices()
{
    if (!tbrOptions->isEnabled())
        return;
    QAction* chosen = windowPrompt().popupMenu(*mnuServices, tbrOptions->mapToGlobal(tbrOptions->rect().bottomLeft()));
    if (!chosen)
        return;
    for (int i = 1; i < m_serviceItems->count(); ++i)
        if (m_serviceItems->item(i) == chosen && !chosen->isSeparator())
            serviceChosen(i);
}

void ucPlayer::serviceChosen(int index)
{
    reportBranch(QStringLiteral("ucPlayer::mnuService_Click"), m_error, [this, index] {
        const QString path = m_audioFile->Name();
        if (path.isEmpty()) {
            emit ShowMessage(QStringLiteral("No Audio-File loaded into the Player"), 1);
            return;
        }
        m_serviceMenu.MenuClick(index, QVariant(path));
        if (m_paused && m_playing)
            callService(2, path);
        else if (m_playing)
            callService(1, path);
        else
            callService(3, path);
    });
}

// ---- events

void ucPlayer::dragEnterEvent(QDragEnterEvent* event)
{
    // Dropped files are only read: a copy, whatever the source proposes, so it never deletes them.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void ucPlayer::dropEvent(QDropEvent* event)
{
    reportBranch(QStringLiteral("ucPlayer::txtFile_OLEDragDrop"), m_error, [this, event] {
        QStringList files;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        if (files.isEmpty())
            return;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        txtFile->clear();
        for (const QString& file : files)
            if (QFileInfo(file).suffix().toUpper() == QLatin1String("MP3"))
                txtFile->setText(file);
        LoadAudioFile(txtFile->text());
    });
}

bool ucPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // The page sees its key first, whichever of its controls has the focus; it acts on the release, and the
    // press neither types into a field nor opens the main window's menu of the same letter.
    if (watched == sldTimePosition && sliderEvent(event))
        return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || (target != this && !isAncestorOf(target)))
        return QWidget::eventFilter(watched, event);
    if (m_altKeys.keepForPage(*event))
        return true;
    if (m_altKeys.completed(*event) == Qt::Key_S) {
        reportBranch(QStringLiteral("ucPlayer::UserControl_KeyUp"), m_error, [this] { openServices(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ucPlayer::sliderEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Any button, on the handle or the groove: the ticks leave the slider alone until it is let go.
        if (sldTimePosition->isEnabled()) {
            m_sliderFree = false;
            m_sliderButtonDown = true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The slider's position is final by now: neither a drag nor a groove repeat moves it on the release.
        if (m_sliderButtonDown && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            m_sliderButtonDown = false;
            handle(QStringLiteral("ucPlayer::sldTimePosition_MouseUp"), [this] { seek(); });
        }
        return false;
    case QEvent::Wheel:
        // The wheel scrolls whatever holds the page; it never seeks the song.
        event->ignore();
        return true;
    default:
        return false;
    }
}
