#include "batch/modBatchView.h"

#include "core/Prompt.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/modBatch.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>

namespace modBatchView {

QIcon image(const QString& name)
{
    QStyle* style = QApplication::style();
    if (name == QLatin1String("Ok"))
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    if (name == QLatin1String("Exclamation"))
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    if (name == QLatin1String("Error"))
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    return style->standardIcon(QStyle::SP_MessageBoxInformation);
}

QTreeWidgetItem* addRoot(QTreeWidget& tree, const QString& key, const QString& text, const QString& imageName)
{
    auto* node = new QTreeWidgetItem(&tree, {text});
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
    QTreeWidgetItem* parent = root(tree, ok ? QStringLiteral("ok") : QStringLiteral("error"));
    if (!parent)
        return;
    auto* node = new QTreeWidgetItem(parent, {fileName});
    node->setIcon(0, image(ok ? QStringLiteral("Ok") : QStringLiteral("Error")));
    (new QTreeWidgetItem(node, {message}))->setIcon(0, image(QStringLiteral("Info")));
}

void ShowTagsOfFile(const TagFormat& format, const QString& fileName, ucID3v1xTag& defaultTag, ucID3v1xTag& newTag,
                    ucID3v1xTag& oldTag)
{
    std::shared_ptr<fennick::Tag> parsed;
    modBatch::ParseFile(format, fileName, parsed);
    newTag.setID3v1xTag(modBatch::MergeWithDefaultTag(*parsed, *defaultTag.ID3v1xTag()));
    newTag.Show();

    fennick::FileHandler handler;
    handler.setFileName(QFile::encodeName(fileName).toStdString());
    if (handler.HasTag()) {
        handler.ReadTag();
        oldTag.setID3v1xTag(handler.ID3v1xTag());
        oldTag.Show();
    } else {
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
