#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

class QLabel;

// The modeless help window of the format editor: what tag formats are, and one example.
class frmFormatEditorHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmFormatEditorHelp(QWidget* owner = nullptr);

    // Puts the explanation and the example into the labels.
    void load();
    // The title label's text; the page sets it to its title and " Help".
    void setTitle(const QString& title);

    // The lines of the explanation and of the example.
    static QStringList introLines();
    static QStringList exampleLines();

    // The first showing centres the window on its owner's window.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreOnOwner();
    // Each text label as high as its text at the window's width, each below the one before; answers
    // the bottom of the last one.
    int stackLabels(int windowWidth);

    bool m_placed = false;
    QLabel* lblTitle = nullptr;
    std::array<QLabel*, 3> lblText{};
};
