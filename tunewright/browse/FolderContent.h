#pragma once

#include "core/cError.h"
#include "media/cFindFiles.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class FolderExplorer;
class ListView;
class MP3List;
class QTreeWidgetItem;

// Fills a list with the files of the folder chosen in the folder tree: optionally counts them first,
// descends into sub-folders when the tree says so, hands every MP3 file to an MP3List, reports progress
// and can be cancelled. It sorts the list on a header click, selects all rows on Ctrl+A, and gives a
// drag of rows the file-list drag text.
class FolderContent : public QObject {
    Q_OBJECT
public:
    using MP3ListFactory = std::function<std::unique_ptr<MP3List>()>;

    explicit FolderContent(QObject* parent = nullptr);
    ~FolderContent() override;

    // A header click sorts the list by that column.
    bool AutoSort() const { return m_autoSort; }
    void setAutoSort(bool value) { m_autoSort = value; }
    // Extension of the files to list, without dot, in upper case ("MP3"); empty lists every file.
    QString Filter() const { return m_filter; }
    void setFilter(const QString& value) { m_filter = value; }
    // Binds the folder tree (may be null) and the list, makes a new search and MP3 list, and empties the
    // list. May run again: each call replaces the search and the MP3 list.
    void Create(FolderExplorer* explorer, ListView* list);
    // Lists the folder at the tree's Path. Does nothing while a listing runs.
    void Show();
    // Stops a running listing; outside a listing it has no effect on the next one.
    void Cancel();
    // More than one row is selected.
    bool MultipleItemsSelected() const;
    int32_t NumSelected() const;
    // The folder tree's Path.
    QString Path() const;
    // The MP3 list's total playing time in seconds.
    int32_t TotalMP3Duration() const;
    // The MP3 list's Count: every row of the list.
    int32_t Count() const;
    // The ascending sort image stands right of the header text.
    bool SortImageOnRight() const { return m_sortImageOnRight; }
    void setSortImageOnRight(bool value) { m_sortImageOnRight = value; }
    bool InProgress() const { return m_inProgress; }

    // The message pump and clock of the search (the search's own unless set); tests make them exact.
    void setPump(cFindFiles::Pump pump);
    void setClock(cFindFiles::Clock clock);
    // Makes the MP3 list of the next Create (a plain MP3List unless set).
    void setMP3ListFactory(MP3ListFactory factory) { m_factory = std::move(factory); }

signals:
    void ProgressMessage(const QString& Message);
    void BeginProgress();
    void TrackProgress(int32_t Position, int32_t EndPosition);
    void EndProgress();
    // The first row of a finished listing.
    void ItemClick(QTreeWidgetItem* Item);

private:
    void AddFile(const QString& path);
    void onFileFound(const QString& path);
    void onColumnClick(int column);
    void onKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void makeSearch();

    bool m_autoSort = false;
    QString m_filter;
    bool m_sortImageOnRight = false;
    QPointer<FolderExplorer> m_explorer;
    QPointer<ListView> m_list;
    std::unique_ptr<cFindFiles> m_search;
    std::unique_ptr<MP3List> m_mp3List;
    MP3ListFactory m_factory;
    cFindFiles::Pump m_pump;
    cFindFiles::Clock m_clock;
    bool m_cancel = false;
    bool m_inProgress = false;
    int32_t m_countedTotal = 0;
    bool m_failed = false;
    cError m_failure; // the last failure of adding a file
};
