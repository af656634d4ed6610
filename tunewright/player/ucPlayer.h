#pragma once

#include "core/IObserver.h"
#include "core/IServiceCaller.h"
#include "core/cError.h"
#include "shell/FrameDefaults.h"
#include "shell/IPageLifecycle.h"
#include "shell/ServiceMenu.h"
#include "widgets/AltShortcutKeys.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class AudioFile;
class MenuItemArray;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;
class ucID3v1xTag;
class ucPlayerDisplay;
class ucMasterVolume;
namespace cordwell {
class API;
}

// The player page: plays the current audio file through the outside player, shows the time on five
// dot-matrix cells, the length, the position slider (dragging it seeks) and a title line that scrolls when
// it does not fit; carries the master volume, takes dropped MP3 files, offers other modules' services and
// tells the tag editor when a file plays, pauses and stops.
class ucPlayer : public QWidget, public FrameDefaults, public IObserver, public IServiceCaller, public IPageLifecycle {
    Q_OBJECT
    Q_INTERFACES(IFrame IPageLifecycle)
public:
    // `player` is not owned; null uses the program-wide one.
    explicit ucPlayer(QWidget* parent = nullptr, cordwell::API* player = nullptr);
    ~ucPlayer() override;

    // IFrame (the rest as FrameDefaults answers it)
    QIcon AppImage() const override;
    QString AppTitle() const override { return AppNodeText(); }
    QString AppNodeText() const override { return QStringLiteral("Player"); }
    QString Key() const override { return QStringLiteral("ucPlayer"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    QString Version() const override { return QStringLiteral("1.1.8"); }
    QObject* AppToolbar() const override { return nullptr; }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;
    void Initialize() override;

    // IObserver: the current audio file changed. Failures go to the page that notified.
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override;
    // IServiceCaller
    void AddService(const std::shared_ptr<IServiceCall>& theServiceCall) override;
    QString Name() const override { return QStringLiteral("ucPlayer"); }
    // IPageLifecycle: detaches, closes the player it started, writes the settings.
    void Terminate() override;

    bool StopPlayerOnExit() const;
    void setStopPlayerOnExit(bool value);
    // Hands the file to the player and plays it; the current audio file stays as it is.
    void setAudioFile(const QString& path);

    // Colour scheme 0..3 for the cells; the labels take the cells' colours.
    void ApplyDisplayColor(int32_t color);
    int32_t DisplayColor() const noexcept { return m_displayColor; }

signals:
    void ShowMessage(const QString& Message, int Severity);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layoutDisplay();
    void InitializeFrame();
    bool PlayerAvailable();
    void EnableControls(bool enabled);
    void LoadSettings();
    void SaveSettings();
    void LoadAudioFile(const QString& path);
    void showFile(const QString& path);
    void play();
    void pause();
    void stop();
    void refresh();
    void seek();
    bool sliderEvent(QEvent* event);
    void openServices();
    void serviceChosen(int index);
    void callService(int number, const QString& path);
    void handle(const QString& handler, const std::function<void()>& body);
    void refreshTick();
    // At each tick of the timer: the play state as the player reports it.
    void followPlayer();
    void setStatus(const QString& text);
    void showNotPlaying(const QString& told);
    // Loads `path` for playing; `played` is the file the tag editor was told of.
    void loadForPlay(const QString& path, QString played);

    cordwell::API* m_player = nullptr;
    std::shared_ptr<AudioFile> m_audioFile;
    cError m_error;
    AltShortcutKeys m_altKeys{{Qt::Key_S}};
    bool m_playerAvailable = false;
    bool m_playingAtSetup = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_setUp = false;
    bool m_attached = false;
    bool m_sliderFree = false;
    bool m_sliderButtonDown = false;
    QString m_previousFile;
    QString m_loadedByPlay;
    QMap<int, QString> m_serviceKeys;
    ServiceMenu m_serviceMenu;
    int32_t m_displayColor = 2;

    QLineEdit* txtFile = nullptr;
    ucPlayerDisplay* m_display = nullptr;
    QFrame* picTotalTime = nullptr;
    QLabel* lblTotalTime = nullptr;
    QFrame* picTimePosition = nullptr;
    QSlider* sldTimePosition = nullptr;
    QFrame* picMasterVolume = nullptr;
    ucMasterVolume* m_masterVolume = nullptr;
    QToolButton* cmdPlay = nullptr;
    QToolButton* cmdPause = nullptr;
    QToolButton* cmdStop = nullptr;
    QLabel* lblStatus = nullptr;
    QFrame* frmWarning = nullptr;
    QCheckBox* chkCloseCordwell = nullptr;
    ucID3v1xTag* m_tagPanel = nullptr;
    QTimer* tmrRefresh = nullptr;
    QToolButton* tbrOptions = nullptr;
    QMenu* mnuServices = nullptr;
    MenuItemArray* m_serviceItems = nullptr;
    QFrame* picTitle = nullptr;
    QLabel* lblHeaderTitle = nullptr;
    QFrame* frmDelimiter = nullptr;
    QFrame* shpRackColor = nullptr;
};
