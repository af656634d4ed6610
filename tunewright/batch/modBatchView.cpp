/*
 * Builds shared widgets, makes result nodes with cached icons, computes the tags to display for a
 * file, and turns a drop into a folder. The functions are free and keep no state except the icon
 * cache behind image. Results depend on the roots: addRoot stores a key in the item data, root
 * finds it again, and addTreeResult hangs the node from makeTreeResult below it. The builders
 * leave ownership of their widgets with the owner and return pointers for further wiring.
 */
#include "batch/modBatchView.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modBatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>

namespace modBatchView {

namespace {

// The result pictures, made once for the program and again only when the style changes: a style decodes its
// standard pictures anew on every call, which would cost more than the rest of a result row. Owned by the
// application object, so they never outlive it.
class ResultPictures : public QObject {
public:
    explicit ResultPictures(QStyle* style)
        : QObject(QCoreApplication::instance()),
          style(style), icons{style->standardIcon(QStyle::SP_DialogApplyButton),
                              style->standardIcon(QStyle::SP_MessageBoxWarning),
                              style->standardIcon(QStyle::SP_MessageBoxCritical),
                              style->standardIcon(QStyle::SP_MessageBoxInformation)}
    {
    }

    // The guarded pointer turns null when the style is destroyed, so a new style that happens to
    // get the same address is not taken for the old one.
    const QPointer<QStyle> style;
    const QIcon icons[4]; // "Ok", "Exclamation", "Error", "Info"
};

} // namespace

// Names are compared exactly, case included; a name other than the first three, "Info" among them,
// gives the information icon.
QIcon image(const QString& name)
{
    static QPointer<ResultPictures> pictures;
    QStyle* style = QApplication::style();
    // Rebuilds on the first call, after a style change, and after the application object has
    // deleted the pictures, which clears the guarded pointer. In the first and last case delete
    // receives null, which does nothing.
    if (!pictures || pictures->style != style) {
        delete pictures.data();
        pictures = new ResultPictures(style);
    }
    if (name == QLatin1String("Ok"))
        return pictures->icons[0];
    if (name == QLatin1String("Exclamation"))
        return pictures->icons[1];
    if (name == QLatin1String("Error"))
        return pictures->icons[2];
    return pictures->icons[3];
}

QTreeWidgetItem* addRoot(QTreeWidget& tree, const QString& key, const QString& text, const QString& imageName)
{
    auto* node = new QTreeWidgetItem(&tree, {text});
    // The key is separate from the visible text, so lookups survive a changed caption: the page's
    // "Warnings" root has the key "exclamation".
    node->setData(0, KeyRole, key);
    node->setIcon(0, image(imageName));
    return node;
}

QTreeWidgetItem* root(const QTreeWidget& tree, const QString& key)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->data(0, KeyRole).toString() == key)
            return tree.topLevelItem(i);
    return nullptr;
}

void addTreeResult(QTreeWidget& tree, const QString& fileName, bool ok, const QString& message)
{
    // Without a matching root the result is dropped, and no node is made that nobody would own.
    QTreeWidgetItem* parent = root(tree, ok ? QStringLiteral("ok") : QStringLiteral("error"));
    if (parent)
        parent->addChild(makeTreeResult(fileName, ok, message));
}

// The node has no parent yet, so the caller owns it until a tree takes it. Deleting it deletes the
// message node too, which is its child.
QTreeWidgetItem* makeTreeResult(const QString& fileName, bool ok, const QString& message)
{
    auto* node = new QTreeWidgetItem({fileName});
    node->setIcon(0, image(ok ? QStringLiteral("Ok") : QStringLiteral("Error")));
    (new QTreeWidgetItem(node, {message}))->setIcon(0, image(QStringLiteral("Info")));
    return node;
}

QComboBox* addFormatBox(QWidget& owner, const QRect& caption, const QRect& box)
{
    auto* label8 = new QLabel(QStringLiteral("Format"), &owner);
    label8->setObjectName(QStringLiteral("Label8"));
    label8->setGeometry(caption);
    auto* cmbFormat = new QComboBox(&owner);
    cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
    cmbFormat->setGeometry(box);
    return cmbFormat;
}

QLineEdit* addPathBox(QWidget& owner, const QRect& geometry)
{
    auto* txtPath = new QLineEdit(&owner);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setToolTip(QStringLiteral("Drag and drop a file from the directory you want to parse."));
    txtPath->setAcceptDrops(true);
    txtPath->installEventFilter(&owner);
    txtPath->setGeometry(geometry);
    return txtPath;
}

QTabWidget* addTagTabs(QWidget& owner, ucID3v1xTag*& oldTag, ucID3v1xTag*& defaultTag)
{
    auto* SSTab1 = new QTabWidget(&owner);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    oldTag = new ucID3v1xTag;
    oldTag->setObjectName(QStringLiteral("ucOldTag"));
    defaultTag = new ucID3v1xTag;
    defaultTag->setObjectName(QStringLiteral("ucDefaultTag"));
    SSTab1->addTab(oldTag, QStringLiteral("Original Tag"));
    SSTab1->addTab(defaultTag, QStringLiteral("Default Tag"));
    return SSTab1;
}

void addRunOptions(QWidget& owner, QCheckBox*& overwrite, QCheckBox*& testMode)
{
    overwrite = new QCheckBox(QStringLiteral("Overwrite exsisting tag"), &owner);
    overwrite->setObjectName(QStringLiteral("chkOverwrite"));
    testMode = new QCheckBox(QStringLiteral("Test mode"), &owner);
    testMode->setObjectName(QStringLiteral("chkTestMode"));
}

QTreeWidget* addResultTree(QWidget& owner, const QRect& geometry)
{
    auto* trvFiles = new QTreeWidget(&owner);
    trvFiles->setObjectName(QStringLiteral("trvFiles"));
    trvFiles->setHeaderHidden(true);
    trvFiles->setGeometry(geometry);
    return trvFiles;
}

std::shared_ptr<TagFormat> selectedFormat(const std::shared_ptr<TagFormats>& formats, const QComboBox& box,
                                          const QString& source)
{
    if (!formats)
        raiseObjectNotSet(source);
    // Combo rows count from 0 and the list from 1, so row 0 is Item(1). This holds while the box
    // is filled in list order with no extra rows.
    return formats->Item(box.currentIndex() + 1);
}

void ShowTagsOfFile(const TagFormat& format, const QString& fileName, ucID3v1xTag& defaultTag, ucID3v1xTag& newTag,
                    ucID3v1xTag& oldTag)
{
    std::shared_ptr<fennick::Tag> parsed;
    modBatch::ParseFile(format, fileName, parsed);
    // The new tag is shown before the present tag is read, so it stays visible even when that
    // reading fails.
    newTag.setID3v1xTag(modBatch::MergeWithDefaultTag(*parsed, *defaultTag.ID3v1xTag()));
    newTag.Show();

    fennick::FileHandler handler;
    // encodeName turns the name into the bytes the platform uses for file names; the library takes
    // a byte string.
    handler.setFileName(QFile::encodeName(fileName).toStdString());
    if (handler.HasTag()) {
        handler.ReadTag();
        oldTag.setID3v1xTag(handler.ID3v1xTag());
        oldTag.Show();
    } else {
        // Otherwise the tag of the file viewed before would remain on display.
        oldTag.Clear();
    }
}

Drop droppedFolder(const QMimeData* data, QString& folder)
{
    if (!data || !data->hasUrls())
        return Drop::WrongData;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return Drop::Nothing;
    if (!urls.first().isLocalFile())
        return Drop::WrongData;
    // Only the first URL counts, and folder is written only on Drop::Folder. Example:
    // "/music/a/x.mp3" gives "/music/a"; "/music/a/" loses its slash first and gives "/music",
    // where absolutePath would otherwise return "/music/a". The length test keeps a lone "/".
    QString path = urls.first().toLocalFile();
    // A folder URL may end in "/": its parent, not the folder itself.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    folder = QFileInfo(path).absolutePath();
    return Drop::Folder;
}

void dropOnPath(const QMimeData* data, QLineEdit& path)
{
    QString folder;
    switch (droppedFolder(data, folder)) {
    case Drop::Folder:
        path.setText(folder);
        break;
    case Drop::WrongData:
        messageBox(QStringLiteral("Wrong data fromat (Only Files are valid)."), PromptTypes::Icon::None);
        break;
    case Drop::Nothing:
        break;
    }
}

} // namespace modBatchView
