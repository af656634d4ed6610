#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class ListView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The modal window in which the tag editor's multi-file runs list the files they are about to change
// and ask for Ok, and afterwards show each file's outcome. The caller fills the list itself; the
// window reads only the rows' tags and icon keys, for "Remove Entries".
class frmBatchView : public QDialog {
    Q_OBJECT
public:
    explicit frmBatchView(QWidget* parent = nullptr);

    static QString IconOkKey() { return QStringLiteral("Ok"); }
    static QString IconCriticalKey() { return QStringLiteral("Critical"); }
    static QString IconExclamationKey() { return QStringLiteral("Exclamation"); }
    static QString IconInformationKey() { return QStringLiteral("Information"); }
    static QString IconQuestionKey() { return QStringLiteral("Question"); }

    bool ShowListCaptionIcon() const { return m_showIcon; }
    void setShowListCaptionIcon(bool show);
    QString ListCaption() const;
    void setListCaption(const QString& caption);
    // Read back from the count label.
    int32_t ListNumEntries() const;
    void setListNumEntries(int32_t count);
    ListView* List() const { return m_lvwList; }
    bool OkPressed() const { return m_okPressed; }
    // Hides or shows the icon beside the caption text only.
    void showQuestionIcon(bool show);
    void showRemoveWarningsButton(bool show);
    void showOkButtonOnly(bool okOnly);

    // Drops the rows the ticked boxes name, refits the columns and recounts.
    void cmdRemoveErrors_Click();

    // Each showing first widens the window to the list's longest line, within the screen.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void widenToLines();
    void RemoveParsingErrors();
    void RemoveWarningsAndErrors();
    void cmdOk_Click();

    bool m_okPressed = false;
    bool m_showIcon = true;
    QLabel* m_imgMain = nullptr;
    QLabel* m_lblText = nullptr;
    ListView* m_lvwList = nullptr;
    QGroupBox* m_frmRemove = nullptr;
    QCheckBox* m_chkRemoveParsingErrors = nullptr;
    QCheckBox* m_chkRemoveWarningsErrors = nullptr;
    QPushButton* m_cmdRemoveErrors = nullptr;
    QLabel* m_lblEntries = nullptr;
    QLabel* m_lblNumEntries = nullptr;
    QPushButton* m_cmdOk = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
