#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <array>

class ListView;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QWidget;
class ucID3v1xTag;
class ucPanel;

// The tag editor page's controls, named as the page's code knows them, built and laid out on the page.
// The page wires them and keeps the behaviour; the setters switch the commands of its state table,
// each button together with the menu entry that stands for the same command.
class TagEditorControls {
public:
    // Builds every control on the page, with the two image lists and the page's menus.
    void build(QWidget* page);

    void setSave(bool on);
    void setCancel(bool on);
    void setEdit(bool on);
    void setParse(bool on);
    void setRefresh(bool on);
    void setRemove(bool on);
    void setRenameButton(bool on);
    void setRenameMenu(bool on);
    void setDelete(bool on);

    QHash<QString, QIcon> toolbarIcons;  // imlToolbarIcons
    QHash<QString, QIcon> explorerIcons; // imlExplorerIcons, the list's row icons
    QHash<QString, QAction*> buttons;    // tbrMain's buttons by key; Save and Cancel also sit in their own bars

    QWidget* shpHeader = nullptr;
    QToolBar* tbrMain = nullptr;
    QWidget* frmDelimiter = nullptr;
    QWidget* picTitle = nullptr;
    QLabel* lblHeaderTitle = nullptr;
    ucPanel* ucEditPanel = nullptr;
    QWidget* picEditPanel = nullptr;
    QGroupBox* frmEdit = nullptr;
    QComboBox* cmbFormat = nullptr;
    ucID3v1xTag* tagPanel = nullptr;
    QToolBar* tbrSaveBar = nullptr;
    QToolBar* tbrCancelBar = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPlainTextEdit* txtMPEGInfo = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, 7> chkOverwrite{};
    QCheckBox* chkOverwriteEmpty = nullptr;
    std::array<QRadioButton*, 4> optConversion{};
    QPushButton* cmdOverwrite = nullptr;
    QLineEdit* txtFile = nullptr;
    QWidget* picWarning = nullptr;
    QLabel* lblWarning = nullptr;
    ListView* lvwData = nullptr;
    QWidget* picData = nullptr;
    QLineEdit* txtItemEdit = nullptr;

    QMenu* mnuFileMenu = nullptr;
    QAction* mnuPlay = nullptr;
    QAction* mnuEdit = nullptr;
    QMenu* mnuRename = nullptr;
    QAction* mnuRenameFileFromTag = nullptr;
    QAction* mnuRenameFileManually = nullptr;
    QAction* mnuRemove = nullptr;
    QAction* mnuRemoveSelected = nullptr;
    QAction* mnuRemoveAll = nullptr;
    QMenu* mnuTrackNumbering = nullptr;
    QAction* mnuTrackNumberingAutomatically = nullptr;
    QAction* mnuTrackNumberingFile = nullptr;
    QAction* mnuTrackNumberingManually = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuExportHTML = nullptr;
    QAction* mnuFileProperties = nullptr;
    QAction* mnuFolderOpen = nullptr;
    QAction* mnuFolderExplore = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuVisibilityEditPanel = nullptr;
    QAction* mnuHTML = nullptr;
    QAction* mnuAddFiles = nullptr;
    QAction* mnuReplaceFiles = nullptr;

private:
    void loadImages();
    void buildActions();
    void buildControls();
    QWidget* buildEditPanel();
    void buildMenus();

    QWidget* m_page = nullptr;
};
