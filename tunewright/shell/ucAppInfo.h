#pragma once

#include "core/ISettings.h"
#include "core/cError.h"
#include "shell/FrameDefaults.h"
#include "shell/IInfoFrame.h"
#include "shell/IPageLifecycle.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidgetItem;

// The information page: title, version, description and copyright of the program, one line per module,
// the home-page link, the option to keep the main window's place, Save and Exit. Root of the module tree.
class ucAppInfo : public QWidget, public FrameDefaults, public IInfoFrame, public ISettings, public IPageLifecycle {
    Q_OBJECT
    Q_INTERFACES(IFrame IInfoFrame ISettings IPageLifecycle)
public:
    explicit ucAppInfo(QWidget* parent = nullptr);

    // The option "Save main window settings": the main window keeps its place and size only when true.
    bool SaveMainWindowPos() const noexcept { return m_saveWindowPos; }

    // IFrame
    QString AppDescription() const override;
    QIcon AppImage() const override;
    QString AppTitle() const override { return QStringLiteral("About Frame"); }
    QString AppNodeText() const override;
    QString Key() const override { return QStringLiteral("ucAppInfo"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    bool IsInfoFrame() const override { return true; }
    QString Version() const override { return QStringLiteral("1.0.1"); }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;

    // IInfoFrame
    void AddInformation(const QString& versionInfo) override;
    QString HomePageURL() const override { return m_homePageURL; }
    void setHomePageURL(const QString& url) override;
    QString HomePageDescription() const override { return m_homePageDescription; }
    void setHomePageDescription(const QString& description) override;

    // ISettings: given no XML place, the page reads or writes its own document; both give false.
    bool Load(pugi::xml_node* node) override;
    bool Save(pugi::xml_document* document) override;

    // IPageLifecycle: writes the settings document.
    void Terminate() override;

signals:
    void ExitApplication();
    void SaveSetting();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void readSettings();
    void writeSettings();
    void refreshTexts();
    // Labels to their texts; the page's minimum size and Exit's lowest top follow.
    void fitToTexts();
    void placeExit();
    void openHomepage();

    cError m_error;
    bool m_saveWindowPos = false;
    bool m_ended = false; // the main window has ended the page (Terminate)
    int m_exitTop = 0;
    QString m_homePageURL;
    QString m_homePageDescription;

    QLabel* lblTitle = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblHomepage = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkSaveWindowPos = nullptr;
    QPushButton* cmdSaveSetting = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblProgramVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* Image2 = nullptr;
    QListWidget* lstVersionInfo = nullptr;
    QPushButton* cmdExit = nullptr;
};
