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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* lblTitle = nullptr;
    std::array<QLabel*, 3> lblText{};
};
