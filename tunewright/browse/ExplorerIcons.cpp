#include "browse/ExplorerIcons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace ExplorerIcons {

QIcon icon(const QString& key)
{
    struct Picture {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static const QHash<QString, Picture> pictures = {
        {QStringLiteral("MyDocuments"), {"folder-documents", QStyle::SP_DirHomeIcon}},
        {QStringLiteral("Drive"), {"drive-harddisk", QStyle::SP_DriveHDIcon}},
        {QStringLiteral("Removable"), {"drive-removable-media", QStyle::SP_DriveFDIcon}},
        {QStringLiteral("Remote"), {"folder-remote", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("CDRom"), {"media-optical", QStyle::SP_DriveCDIcon}},
        {QStringLiteral("Folder"), {"folder", QStyle::SP_DirClosedIcon}},
        {QStringLiteral("FolderOpen"), {"folder-open", QStyle::SP_DirOpenIcon}},
        {QStringLiteral("Error"), {"dialog-error", QStyle::SP_MessageBoxCritical}},
        {QStringLiteral("Refresh"), {"view-refresh", QStyle::SP_BrowserReload}},
        {QStringLiteral("Properties"), {"document-properties", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("MP3File"), {"audio-x-generic", QStyle::SP_MediaVolume}},
        {QStringLiteral("File"), {"text-x-generic", QStyle::SP_FileIcon}},
        {QStringLiteral("Desktop"), {"user-desktop", QStyle::SP_DesktopIcon}},
        {QStringLiteral("MyComputer"), {"computer", QStyle::SP_ComputerIcon}},
        {QStringLiteral("RecycleBin"), {"user-trash", QStyle::SP_TrashIcon}},
        {QStringLiteral("Ascending"), {"go-up", QStyle::SP_ArrowUp}},
        {QStringLiteral("Descending"), {"go-down", QStyle::SP_ArrowDown}},
        // The tag editor's toolbar and row pictures.
        {QStringLiteral("MP3FileWithoutTag"), {"audio-x-generic", QStyle::SP_MediaVolumeMuted}},
        {QStringLiteral("Activity"), {"process-working", QStyle::SP_BrowserReload}},
        {QStringLiteral("Play"), {"media-playback-start", QStyle::SP_MediaPlay}},
        {QStringLiteral("Pause"), {"media-playback-pause", QStyle::SP_MediaPause}},
        {QStringLiteral("TagFromFile"), {"document-import", QStyle::SP_ArrowLeft}},
        {QStringLiteral("FileFromTag"), {"document-export", QStyle::SP_ArrowRight}},
        {QStringLiteral("DeleteFile"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("Item"), {"text-x-generic", QStyle::SP_FileIcon}},
        {QStringLiteral("New"), {"document-new", QStyle::SP_FileIcon}},
        {QStringLiteral("Rename2"), {"edit-rename", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("Edit"), {"document-edit", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("Delete"), {"edit-clear", QStyle::SP_DialogDiscardButton}},
        {QStringLiteral("Save"), {"document-save", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("Cancel"), {"dialog-cancel", QStyle::SP_DialogCancelButton}},
        {QStringLiteral("Cancel_red"), {"process-stop", QStyle::SP_BrowserStop}},
    };
    const auto it = pictures.constFind(key);
    if (it == pictures.constEnd())
        return QIcon();
    return QIcon::fromTheme(QString::fromLatin1(it->theme), QApplication::style()->standardIcon(it->fallback));
}

} // namespace ExplorerIcons
