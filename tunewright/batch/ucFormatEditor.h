#pragma once

#include "core/IObserver.h"
#include "core/ISettings.h"
#include "core/cError.h"
#include "shell/FrameDefaults.h"
#include "shell/IPageLifecycle.h"
#include "widgets/AltShortcutKeys.h"
#include "widgets/Formstate.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class FEDSettings;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;
class TagFormat;
class TagFormats;
class frmFormatEditorHelp;

// The module page "Format Editor": the shared list of tag formats ("TagFormats"), a builder that puts a
// format together from attribute toggles and delimiter boxes, and a test on a sample file name. It
// reads the list from its settings document when it is made and writes it back when it ends.
class ucFormatEditor : public QWidget, public FrameDefaults, public IObserver, public ISettings, public IPageLifecycle {
    Q_OBJECT
    Q_INTERFACES(IFrame ISettings IPageLifecycle)
public:
    // Builds the controls; loads the settings and shares the list unless made to start later.
    explicit ucFormatEditor(QWidget* parent = nullptr, PageStart start = PageStart::Now);
    ~ucFormatEditor() override;

    // The page's list; null after its settings failed to load.
    std::shared_ptr<TagFormats> tagFormats() const { return m_formats; }
    // The form state's number: 0 browse, 32 edit, 1024 new.
    int32_t state() const { return m_formState.state(); }

    // IFrame
    QIcon AppImage() const override;
    QString AppImageKey() const override { return Key(); }
    QString AppTitle() const override { return AppNodeText(); }
    QString AppNodeText() const override { return QStringLiteral("Format Editor"); }
    QString Key() const override { return QStringLiteral("ucFormatEditor"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    bool IsInfoFrame() const override { return false; }
    QString Version() const override { return QStringLiteral("1.0.1"); }
    bool HasToolbar() const override { return true; }
    QObject* AppToolbar() const override;
    void setBaseNode(QTreeWidgetItem*) override {}
    QTreeWidgetItem* BaseNode() const override { return nullptr; }
    void setTreeView(KeyedTree*) override {}
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;
    void Initialize() override;

    // IObserver: a changed list of tag formats becomes the page's list.
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override;

    // ISettings: the page's own document; the node is not read. Failures are logged and shown.
    bool Load(pugi::xml_node* node) override;
    bool Save(pugi::xml_document* document) override;

    // IPageLifecycle: loads the settings and registers the shared list of tag formats.
    void Start() override;
    // IPageLifecycle: detaches from the list and writes the settings.
    void Terminate() override;

    // A toolbar command by its key ("tbrNew", ...); a disabled button does nothing.
    void tbrMain_ButtonClick(const QString& key);

signals:
    // A status text for the host's first panel; "" clears it.
    void ShowMessage(const QString& Message);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void watchKeys(QWidget* widget);
    void UserControl_Initialize();

    // Raises 91 when the page holds no list.
    TagFormats& formats() const;
    std::shared_ptr<TagFormat> selectedFormat() const;
    int32_t selectedPosition() const;
    // Tells the list's observers; without a change manager the page refills its own list.
    void notifyFormats();
    void selectRowWithText(const QString& text);

    void FillFormatList();
    void AdjustDelimiterCombos(int n);
    // Lays the built format out as labels and delimiter boxes; an empty format changes nothing.
    void ArrangeBuilderLabels(const TagFormat& built);
    std::shared_ptr<TagFormat> BuildTagFormat();
    void LoadFormatIntoBuilder(const std::shared_ptr<TagFormat>& format);
    void ResetBuilder();

    void toggleClicked(int code, bool on);
    void delimiterTyped();
    void delimiterPicked();
    void lstTagFormats_Click();
    void cmdResult_Click();
    void cmdTest_Click();
    void showOptions();
    void showHelp();
    void saveFormat();

    void loadSettings();
    void saveSettings(pugi::xml_document* document);

    cError m_error;
    AltShortcutKeys m_altKeys{{Qt::Key_N, Qt::Key_E, Qt::Key_D, Qt::Key_S, Qt::Key_C, Qt::Key_L}};
    Formstate m_formState;
    std::shared_ptr<TagFormats> m_formats;
    std::unique_ptr<FEDSettings> m_document;
    std::array<int, 4> m_order{};
    int m_count = 0;
    int m_defaultDelimiterIndex = 0;
    // The format Edit loaded, replaced by Save wherever it stands by then.
    std::shared_ptr<TagFormat> m_editing;
    bool m_announced = false;
    bool m_attached = false;
    bool m_terminated = false;
    bool m_started = false;
    QPointer<frmFormatEditorHelp> m_help;

    QToolBar* tbrMain = nullptr;
    QLabel* lblHeaderTitle = nullptr;
    QPushButton* chkAlbum = nullptr;
    QPushButton* chkArtist = nullptr;
    QPushButton* chkTitle = nullptr;
    QPushButton* chkTrack = nullptr;
    std::vector<QComboBox*> cmbDelimiter;
    QLabel* lblAlbumTag = nullptr;
    QLabel* lblArtistTag = nullptr;
    QLabel* lblTitleTag = nullptr;
    QLabel* lblTrackTag = nullptr;
    QHBoxLayout* m_builderRow = nullptr;
    QLineEdit* txtFormatString = nullptr;
    QListWidget* lstTagFormats = nullptr;
    QComboBox* cmbFormatTest = nullptr;
    QPushButton* cmdResult = nullptr;
    QLineEdit* txtResult = nullptr;
    QLabel* imgAppImage = nullptr;
    QComboBox* cmbFormats = nullptr;
    QPushButton* cmdTest = nullptr;
};
