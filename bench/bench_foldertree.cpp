// Opens folders with 1,000, 5,000 and 20,000 sub-folders in the folder tree, as a click on a node's
// expand mark does, and prints the time per sub-folder: it should stay about the same as the count grows.
#include "browse/FolderExplorer.h"
#include "media/LinuxFsLayer.h"

#include "TempDir.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The real file system, with the bench folder as the only root.
class BenchFs : public LinuxFsLayer {
public:
    explicit BenchFs(QString root) : m_root(std::move(root)) {}
    QString documentsFolder() override { return m_root; }
    std::vector<Drive> drives() override { return {}; }

private:
    QString m_root;
};

void makeFolders(const std::filesystem::path& folder, int count)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Album %06d", i);
        std::filesystem::create_directory(folder / name);
    }
}

// Seconds to open the node of a folder with its sub-folders; the best of a few runs.
double openTime(const QString& root, const QString& folder, int runs)
{
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        QTreeWidget tree;
        tree.resize(400, 600);
        tree.show();
        FolderExplorer explorer(nullptr, std::make_shared<BenchFs>(root));
        explorer.Create(&tree, QString(), nullptr);
        tree.topLevelItem(0)->setExpanded(true);
        QTreeWidgetItem* node = explorer.nodeByKey(folder);
        if (!node) {
            std::printf("  no node for %s\n", qPrintable(folder));
            return -1;
        }
        QApplication::processEvents();
        const auto start = Clock::now();
        node->setExpanded(true);
        QApplication::processEvents(); // the view lays the new rows out
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    std::printf("Opening a folder in the folder tree\n");
    double perFolderAtFirst = 0;
    for (const int count : {1000, 5000, 20000}) {
        const std::string name = "n" + std::to_string(count);
        makeFolders(dir.path() / name, count);
        const double took = openTime(root, root + QLatin1Char('/') + QString::fromStdString(name), 3);
        const double perFolder = took / count * 1e6;
        if (perFolderAtFirst == 0)
            perFolderAtFirst = perFolder;
        std::printf("  %6d sub-folders: %8.3f s  %6.1f us/sub-folder  %5.2f x the per-folder time at 1,000\n", count,
                    took, perFolder, perFolder / perFolderAtFirst);
    }
    return 0;
}
