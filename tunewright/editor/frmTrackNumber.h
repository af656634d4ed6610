#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Track Numbering": a start number and the files of a run. Only Ok and Cancel act so far; nothing
// fills the file boxes, the end number or the file count.
class frmTrackNumber : public QDialog {
    Q_OBJECT
public:
    explicit frmTrackNumber(QWidget* owner = nullptr);

    // True when the window was closed by Ok.
    bool OkPressed() const noexcept { return m_okPressed; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_okPressed = false;
    QComboBox* cmbStartNo = nullptr;
    QLabel* lblEndNo = nullptr;
    QLineEdit* txtStartFile = nullptr;
    QLineEdit* txtEndFile = nullptr;
    QLabel* lblNumFilesSelected = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};
