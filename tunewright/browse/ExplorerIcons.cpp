#include "browse/ExplorerIcons.h"

#include "widgets/DeferredIconEngine.h"

#include <QApplication>
#include <QHash>
#include <QStyle>
#include <span>

namespace ExplorerIcons {

namespace {

struct Picture {
    const char* key;
    const char* theme;
    QStyle::StandardPixmap fallback;
};

// The theme's icons of these names and the style's own come at 16 pixels or more: a view asking for a
// picture's size before it is drawn is answered without reading it.
constexpr int kSmallestSide = 16;

// In the image list's order; the "_" keys are the second look of a drive or folder.
constexpr Picture kPictures[] = {
    {"MP3File", "audio-x-generic", QStyle::SP_MediaVolume},
    {"File", "text-x-generic", QStyle::SP_FileIcon},
    {"Properties", "document-properties", QStyle::SP_FileDialogDetailedView},
    {"Refresh", "view-refresh", QStyle::SP_BrowserReload},
    {"Remote_", "network-server", QStyle::SP_DriveNetIcon},
    {"Ascending", "go-up", QStyle::SP_ArrowUp},
    {"Descending", "go-down", QStyle::SP_ArrowDown},
    {"Removable_", "media-removable", QStyle::SP_DriveFDIcon},
    {"Removable", "drive-removable-media", QStyle::SP_DriveFDIcon},
    {"RecycleBin", "user-trash", QStyle::SP_TrashIcon},
    {"MyNetworkPlaces", "network-workgroup", QStyle::SP_DriveNetIcon},
    {"ControlPanel", "preferences-system", QStyle::SP_ComputerIcon},
    {"MyDocuments", "folder-documents", QStyle::SP_DirHomeIcon},
    {"Desktop", "user-desktop", QStyle::SP_DesktopIcon},
    {"MyComputer", "computer", QStyle::SP_ComputerIcon},
    {"Folder", "folder", QStyle::SP_DirClosedIcon},
    {"Drive", "drive-harddisk", QStyle::SP_DriveHDIcon},
    {"CDRom", "media-optical", QStyle::SP_DriveCDIcon},
    {"FolderOpen", "folder-open", QStyle::SP_DirOpenIcon},
    {"Remote", "folder-remote", QStyle::SP_DriveNetIcon},
    {"Plus", "list-add", QStyle::SP_ArrowRight},
    {"Minus", "list-remove", QStyle::SP_ArrowDown},
    {"Drive_", "drive-harddisk-system", QStyle::SP_DriveHDIcon},
    {"CDRom_", "drive-optical", QStyle::SP_DriveCDIcon},
    {"Folder_", "folder-visiting", QStyle::SP_DirOpenIcon},
    {"Error", "dialog-error", QStyle::SP_MessageBoxCritical},
};

// The tag editor's toolbar and row pictures, kept beside the image list's.
constexpr Picture kEditorPictures[] = {
    {"MP3FileWithoutTag", "audio-x-generic", QStyle::SP_MediaVolumeMuted},
    {"Activity", "process-working", QStyle::SP_BrowserReload},
    {"Play", "media-playback-start", QStyle::SP_MediaPlay},
    {"Pause", "media-playback-pause", QStyle::SP_MediaPause},
    {"TagFromFile", "document-import", QStyle::SP_ArrowLeft},
    {"FileFromTag", "document-export", QStyle::SP_ArrowRight},
    {"DeleteFile", "edit-delete", QStyle::SP_TrashIcon},
    {"Item", "text-x-generic", QStyle::SP_FileIcon},
    {"New", "document-new", QStyle::SP_FileIcon},
    {"Rename2", "edit-rename", QStyle::SP_FileDialogContentsView},
    {"Edit", "document-edit", QStyle::SP_FileDialogContentsView},
    {"Delete", "edit-clear", QStyle::SP_DialogDiscardButton},
    {"Save", "document-save", QStyle::SP_DialogSaveButton},
    {"Cancel", "dialog-cancel", QStyle::SP_DialogCancelButton},
    {"Cancel_red", "process-stop", QStyle::SP_BrowserStop},
    {"Help", "help-contents", QStyle::SP_DialogHelpButton},
};

// One icon a key, so its cache key stays the same however often it is asked for.
QHash<QString, QIcon>& made()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

// Emptied with the application, before the icon theme that made the pictures goes.
void keep(const QString& key, const QIcon& icon)
{
    if (made().isEmpty())
        qAddPostRoutine([] { made().clear(); });
    made().insert(key, icon);
}

} // namespace

QStringList keys()
{
    QStringList all;
    for (const Picture& picture : kPictures)
        all.append(QString::fromLatin1(picture.key));
    return all;
}

QIcon icon(const QString& key)
{
    if (const auto found = made().constFind(key); found != made().constEnd())
        return *found;
    for (const std::span<const Picture> table :
         {std::span<const Picture>(kPictures), std::span<const Picture>(kEditorPictures)}) {
        for (const Picture& picture : table) {
            if (key != QLatin1String(picture.key))
                continue;
            // The theme is searched when the icon is first drawn: most are asked for by pages still hidden.
            const QIcon deferred = DeferredIconEngine::icon(
                [picture] {
                    return QIcon::fromTheme(QString::fromLatin1(picture.theme),
                                            QApplication::style()->standardIcon(picture.fallback));
                },
                kSmallestSide);
            keep(key, deferred);
            return deferred;
        }
    }
    return QIcon();
}

} // namespace ExplorerIcons
