/*
 * Declares a splash widget that hands out its message label and progress bar, so callers can
 * update them directly; both are its children and must not be used after it.
 */
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The borderless start screen shown while the main window loads.
class frmStartScreen : public QWidget {
    Q_OBJECT
public:
    explicit frmStartScreen(QWidget* parent = nullptr);

    QLabel* messageLine() const noexcept { return lblMessage; }
    QProgressBar* progressBar() const noexcept { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();

    QLabel* lblVersion = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblCopyright = nullptr;
    QProgressBar* m_progress = nullptr;
};
