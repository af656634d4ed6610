#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

// The About box: the application's title, version and copyright.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The main window's About command: the box, shown modally.
    static void ShowAbout(QWidget* owner);

    // Starts the system information program the machine root names, or says there is none.
    void StartSysInfo();
    // One value of the registry: text as stored less one trailing NUL, a 32-bit number as decimal
    // text, another kind leaves KeyVal alone. False, KeyVal empty, when the value cannot be read.
    bool GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

private:
    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};
