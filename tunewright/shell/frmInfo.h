#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class ComponentTable;
class QPushButton;
class QTreeWidget;
class SystemFacts;

// The information window: system facts, the program's version and one row per component library, with
// a copy of the table to the clipboard as tab-separated text.
class frmInfo : public QDialog {
    Q_OBJECT
public:
    // Null sources mean the running system and the linked libraries.
    explicit frmInfo(QWidget* owner = nullptr, std::shared_ptr<const SystemFacts> facts = nullptr,
                     std::shared_ptr<const ComponentTable> components = nullptr);
    ~frmInfo() override;

    // The main window's Info command: a new window with the component rows, shown modally.
    static void ShowInformation(QWidget* owner);

    // Appends a row; the first call puts the window's own rows first.
    void Add(const QString& PropertyName, const QString& Value, bool ItemBold, const QString& FilePath);
    // A "File Version" row with the component's version and file.
    void addItem(const QString& ProgID);
    // The component is linked into the program; the value name plays no part here.
    bool IsAppPresent(const QString& strSubKey, const QString& strValueName) const;
    // The widget library's version.
    bool ComCtlVersion(int32_t& lMajor, int32_t& lMinor, int32_t& lBuild) const;
    // A bold row with the component's presence, then its "File Version" row.
    void addComponentRow(const QString& label, const QString& ProgID);
    // The main window's component rows, in its order, then the widget library.
    void addComponentRows();

    // The table as the clipboard receives it.
    QString tableText() const;

    // Opens wide enough for every column and tall enough for the rows, as far as the screen allows.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadOwnRows();
    void fitToRows();
    void copyToClipboard();

    std::shared_ptr<const SystemFacts> m_facts;
    std::shared_ptr<const ComponentTable> m_components;
    QTreeWidget* lvwInfo;
    QPushButton* cmdCopyToClipboard;
    QPushButton* cmdOK;
    bool m_loaded = false;
    bool m_sized = false;
};
