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

    // There is no system information program to start here; says so.
    void StartSysInfo();
    // No registry of machine facts exists here: KeyVal becomes empty and the answer is false.
    bool GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

private:
    QLabel* Image1;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};
