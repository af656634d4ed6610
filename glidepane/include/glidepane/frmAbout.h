#pragma once

#include "glidepane/GlidepaneExport.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace GlidepaneLib {

// The library's about box: title, version, comments and legal notice from its version block.
class GLIDEPANE_EXPORT frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Tells the user that no system-information program can be started here. No control reaches it.
    void ShowSystemInfo();

private:
    QLabel* picAppIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace GlidepaneLib
