#pragma once

#include "core/cError.h"
#include "shell/FrameDefaults.h"
#include "shell/ImageList.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;

// The beginning of a page grouping the collection by category: given its tree node and the module
// tree, it hangs its category nodes under the node. The main window keeps it hidden and never
// registers it.
class ucMP3Collector : public QWidget, public FrameDefaults {
    Q_OBJECT
    Q_INTERFACES(IFrame)
public:
    explicit ucMP3Collector(QWidget* parent = nullptr);

    QIcon AppImage() const override;
    QString AppTitle() const override { return AppNodeText(); }
    QString AppNodeText() const override { return QStringLiteral("MP3 Collector"); }
    QString Key() const override { return QStringLiteral("ucMP3Collector"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    QString Version() const override { return QStringLiteral("0.0.1"); }
    // Each write, once a tree is held too, adds the category nodes; a second round fails with the
    // tree's duplicate-key error.
    void setBaseNode(QTreeWidgetItem* node) override;
    QTreeWidgetItem* BaseNode() const override { return m_baseNode; }
    void setTreeView(KeyedTree* tree) override;
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;
    // Announces the page the first time only.
    void Initialize() override;

signals:
    void ShowMessage(const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void addCategoryNodes();

    QWidget* picTitle;
    QLabel* lblHeaderTitle;
    QFrame* frmDelimiter;
    ImageList imlIcons;
    QIcon m_appImage;
    bool m_initialized = false;
    QTreeWidgetItem* m_baseNode = nullptr;
    QPointer<KeyedTree> m_treeView;
    cError m_error;
};
