#pragma once

#include "shell/FrameDefaults.h"

#include <QDir>
#include <QWidget>

class ListView;
class QLabel;
class QPushButton;

// A developer's page for trying out header sort images and renaming one file from its tag. No window
// carries it.
class ucTest : public QWidget, public FrameDefaults {
    Q_OBJECT
    Q_INTERFACES(IFrame)
public:
    explicit ucTest(QWidget* parent = nullptr);

    // The file Command1 renames: the fixed test file at the root of the user's own drive, the home folder.
    QString testFilePath = QDir::home().filePath(QStringLiteral("tst.mp3"));

    // Shows or hides a header's sort image (column from 0), always right of the header text.
    static void ShowHeaderIcon_(ListView& list, int column, int image, bool show);

    QIcon AppImage() const override;
    QString AppTitle() const override { return QStringLiteral("Test"); }
    QString AppNodeText() const override { return QStringLiteral("Test application"); }
    QString Key() const override { return QStringLiteral("ucTest"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return false; }
    QString Version() const override { return QStringLiteral("0.0.1"); }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;

private:
    void ListView1_ColumnClick(int column);
    void Command1_Click();
    void renameTestFile();

    QLabel* imgIcon;
    QPushButton* Command1;
    ListView* ListView1;
    bool m_sortDescending = false; // one flag for every column
};
