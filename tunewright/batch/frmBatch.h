#pragma once

#include "core/cError.h"
#include "widgets/AltShortcutKeys.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMimeData;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TagFormat;
class TagFormats;
class cDrvScan;
class ucID3v1xTag;

// "Retrieve Tag information from the file name": the older, smaller form of the batch page, shown
// modally. Tags every MP3 file of a folder tree by one of the three built-in formats and a default tag,
// with results in a tree only. Closing it during a run stops the run.
class frmBatch : public QDialog {
    Q_OBJECT
public:
    explicit frmBatch(QWidget* owner = nullptr);
    ~frmBatch() override;

    // "&Process".
    void cmdOk_Click();
    // Data dropped on the path box.
    void OLEDragDrop(const QMimeData* data);
    bool running() const noexcept { return m_running; }

    // Cancel, Esc and the close box all end here: a run in progress is stopped.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void ResetResultTree();
    void scanFileFound(const QString& fileName);
    void trvFiles_NodeClick(QTreeWidgetItem* node);
    std::shared_ptr<TagFormat> selectedFormat() const;

    cError m_error;
    AltShortcutKeys m_altKeys{{Qt::Key_D, Qt::Key_P, Qt::Key_C}}; // "&Default...", "&Process", "&Cancel"
    std::shared_ptr<TagFormats> m_formats;
    std::shared_ptr<cDrvScan> m_scan;
    bool m_running = false;

    QComboBox* cmbFormat = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdChoosePath = nullptr;
    QTreeWidget* trvFiles = nullptr;
    QTabWidget* SSTab1 = nullptr;
    ucID3v1xTag* ucOldTag = nullptr;
    ucID3v1xTag* ucDefaultTag = nullptr;
    ucID3v1xTag* ucNewTag = nullptr;
    QCheckBox* chkOverwrite = nullptr;
    QCheckBox* chkTestMode = nullptr;
    QPushButton* cmdDefaultTag = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
