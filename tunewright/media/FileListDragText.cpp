#include "media/FileListDragText.h"

namespace FileListDragText {

namespace {
const QString kHead = QStringLiteral("#MP3List#");
const QString kEnd = QStringLiteral(":#@:");
} // namespace

QString Build(const QStringList& paths)
{
    QString text = kHead;
    for (const QString& path : paths)
        text += path + kEnd;
    return text;
}

std::optional<QStringList> Split(const QString& text)
{
    if (!text.startsWith(kHead))
        return std::nullopt;
    // Every path ends with the mark; text after the last one is no path.
    const qsizetype last = text.lastIndexOf(kEnd);
    if (last < kHead.size())
        return QStringList();
    return text.mid(kHead.size(), last - kHead.size()).split(kEnd, Qt::SkipEmptyParts);
}

} // namespace FileListDragText
