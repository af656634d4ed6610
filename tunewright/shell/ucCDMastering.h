#pragma once

#include "shell/CDREasyCDCreator.h"
#include "shell/FrameDefaults.h"
#include "shell/ImageList.h"

#include <QWidget>

class ListView;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMimeData;
class QRadioButton;

// A page that shows the names dropped MP3 files would carry on a CD, as ISO 9660 short names or as
// Joliet names. The main window keeps it hidden and never registers it.
class ucCDMastering : public QWidget, public FrameDefaults {
    Q_OBJECT
    Q_INTERFACES(IFrame)
public:
    // The list's look: report view, or the small-icon view a dropped folder switches it to (the rows'
    // texts alone, no header). Showing the page brings the report view back.
    enum class ViewMode { Report, SmallIcon };

    explicit ucCDMastering(QWidget* parent = nullptr);

    // The creation code: announces the page, names the writer program and selects the defaults.
    void UserControl_Initialize();
    // Handles data dropped on the list.
    void OLEDragDrop(const QMimeData* data);
    ViewMode viewMode() const noexcept { return m_viewMode; }

    QIcon AppImage() const override;
    QString AppTitle() const override { return AppNodeText(); }
    QString AppNodeText() const override { return QStringLiteral("CD Mastering"); }
    QString Key() const override { return QStringLiteral("ucCDMastering"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    QString Version() const override { return QStringLiteral("0.0.1"); }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;

signals:
    void ShowMessage(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpColumns();
    void fitColumns();
    void setViewMode(ViewMode mode);
    void addFile(const QString& path);

    QGroupBox* Frame1;
    QButtonGroup* optCDFormat;
    QGroupBox* Frame2;
    QButtonGroup* optWriterSoftware;
    QRadioButton* optWriterSoftware0;
    ListView* lvwFiles;
    ImageList imgFiles;
    QIcon m_appImage;
    ViewMode m_viewMode = ViewMode::Report;
};
