#pragma once

#include "core/cError.h"
#include "widgets/AltShortcutKeys.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TagFormats;
class ucID3v1xTag;
namespace cordwell {
class API;
}

// A top-level window for the tag of one dropped MP3 file at a time: show, edit, fill from the file name
// by a built-in format, save, and play by double click. Its menus open the batch dialog, the information
// window and the About box, which the window's maker hands in (they live in the layers above).
class frmTagEditor : public QMainWindow {
    Q_OBJECT
public:
    // The information window's rows: a label and a component id.
    using InfoRows = std::vector<std::pair<QString, QString>>;
    struct Windows {
        std::function<QDialog*(QWidget* owner)> batch;                         // frmBatch
        std::function<void(QWidget* owner, const InfoRows& rows)> information; // shows frmInfo modally
        std::function<QDialog*(QWidget* owner)> about;                         // frmAbout
    };

    // A null player means the process-wide one.
    explicit frmTagEditor(Windows windows = {}, std::shared_ptr<cordwell::API> player = nullptr,
                          QWidget* parent = nullptr);
    ~frmTagEditor() override;

    // Files dropped on the list.
    void OLEDragDrop(const QMimeData* data);
    void cmdEdit_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdParse_Click();
    void cmdOverwrite_Click();
    // A click on a row.
    void lvwData_ItemClick(QTreeWidgetItem* row);
    // A double click: plays the current row's file.
    void lvwData_DblClick();
    void mnuBatch_Click();
    void mnuInfo_Click();
    void mnuAbout_Click();
    bool playerFlag() const noexcept { return m_playerFlag; }

    // "Couldn't access Cordwell." and its two lines, joined by CR LF.
    static QString PlayerFailureText();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void Form_Load();
    void ShowFile(const QString& fileName);
    QString currentFile() const;
    void setEditState(bool editing);
    void showMessage(const QString& text);
    cordwell::API& player();
    void runWindow(const std::function<QDialog*(QWidget*)>& make);

    Windows m_windows;
    std::shared_ptr<cordwell::API> m_player;
    cError m_error;
    std::shared_ptr<TagFormats> m_formats;
    bool m_playerFlag = false;
    int m_overwrite = 0;
    // The buttons' own Alt keys, taken from their texts once they are built.
    AltShortcutKeys m_altKeys{QList<int>()};
    bool m_pressFollowed = false; // the row click was already taken for the last move of the current row

    QLineEdit* txtFile = nullptr;
    QComboBox* cmbFormat = nullptr;
    QPushButton* cmdParse = nullptr;
    ucID3v1xTag* ucTag = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdRemove = nullptr;
    std::array<QCheckBox*, 7> chkOverwrite{};
    QPushButton* cmdOverwrite = nullptr;
    QCheckBox* chkOverwriteEmpty = nullptr;
    QTreeWidget* lvwData = nullptr;
    QLabel* m_panels[3] = {};
};
