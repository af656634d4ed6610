#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

// Modeless progress window of a run through a folder tree. The owner counts into it and calls
// RefreshDisplay; nothing reaches the screen before that. The owner ends it with close() (which raises
// CancelPressed once more) and deleteLater(), never with a plain delete from inside CancelPressed.
class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);

    void IncErrors();
    void IncWarnings();
    void IncOk();
    void IncNumFilesProcessed();
    // The folder and the file shown at the next refresh.
    void setDirectory(const QString& directory);
    void setFileName(const QString& fileName);
    // Writes the counters and texts into the labels.
    void RefreshDisplay();

    void reject() override;

signals:
    // The user pressed Cancel (or Escape) or the window was closed.
    void CancelPressed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void cancel();
    void placeCancelButton();

    int32_t m_numFilesProcessed = 0;
    int32_t m_numWarnings = 0;
    int32_t m_numOk = 0;
    int32_t m_numErrors = 0;
    QString m_directory;
    QString m_fileName;

    QLabel* m_lblDirectory = nullptr;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblNumFilesProcessed = nullptr;
    QLabel* m_lblNumOk = nullptr;
    QLabel* m_lblNumErrors = nullptr;
    QLabel* m_lblNumWarnings = nullptr;
    QLabel* m_lblFileCount = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
