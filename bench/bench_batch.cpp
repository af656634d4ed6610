// Tags generated MP3 files (folders of 100, named "NN - Artist NNN - Title NNN.mp3") from their names with
// the batch page (format "Tr - Ar - Ti": scan, parse, write, result rows) and runs the tag editor's runs over
// every listed row (tags from file names, rename files, track numbering folder by folder, save several, remove
// tags), at 10,000 and 40,000 files. Each is put beside its limit: the plain tag write of the same files (open, fstat,
// read the last 128 bytes, write 128 bytes, close). The runs and the limit take turns in one process, and the fastest
// of three of each counts, so what else the machine does weighs on both alike.
#include "batch/ucBatch.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppPaths.h"
#include "core/ChangeManager.h"
#include "core/IObserver.h"
#include "core/ServiceManager.h"
#include "editor/ucTagEditor.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"
#include "widgets/WindowPrompt.h"

#include "Mp3Fixture.h"
#include "PeakMemory.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int FilesPerFolder = 100;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> makeTree(const std::filesystem::path& root, int count)
{
    Mp3Fixture::Recipe recipe;
    recipe.frames = 2;
    const std::vector<uint8_t> bytes = Mp3Fixture::build(recipe);
    std::vector<std::string> files;
    for (int folder = 0; folder < count / FilesPerFolder; ++folder) {
        char name[32];
        std::snprintf(name, sizeof name, "Album %03d", folder);
        const auto dir = root / name;
        std::filesystem::create_directories(dir);
        for (int track = 1; track <= FilesPerFolder; ++track) {
            char file[96];
            std::snprintf(file, sizeof file, "%02d - Artist %03d - Title %03d.mp3", track, folder, track);
            files.push_back((dir / file).string());
            Mp3Fixture::write(files.back(), bytes);
        }
    }
    return files;
}

// The limit: the fewest system calls a tag write needs, one file after another on one thread. A file that
// ends in a tag has it overwritten, any other gets one appended, as the tag library does.
double plainWrite(const std::vector<std::string>& files)
{
    Mp3Fixture::Id3v1 fields{"Title", "Artist", "Album", "2001", "Comment", 1, 17};
    const std::vector<uint8_t> block = Mp3Fixture::id3v1Block(fields);
    const auto start = Clock::now();
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        char tail[128];
        if (::fstat(fd, &info) == 0 && info.st_size > 128 &&
            ::pread(fd, tail, sizeof tail, info.st_size - 128) == 128) {
            const off_t at = std::memcmp(tail, "TAG", 3) == 0 ? info.st_size - 128 : info.st_size;
            if (::pwrite(fd, block.data(), block.size(), at) != 128)
                std::perror("pwrite");
        }
        ::close(fd);
    }
    return seconds(start);
}

// Every file holds the tag its name gives.
bool checkTags(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        fennick::FileHandler handler;
        handler.setFileName(file);
        if (handler.ReadTag() == fennick::ID3Unknown || handler.ID3v1xTag()->Title().rfind("Title ", 0) != 0 ||
            handler.ID3v1xTag()->Artist().rfind("Artist ", 0) != 0 || handler.ID3v1xTag()->Track() == 0) {
            std::printf("  %s has not the tag its name gives\n", file.c_str());
            return false;
        }
    }
    return true;
}

struct FormatOwner : IObserver {
    void Update(const std::shared_ptr<ISubject>&) override {}
    QString Key() const override { return QStringLiteral("ucFormatEditor"); }
};

// The shared list holds the names' format, and "Ar - Ti - Tr" for the rename there and back, as the format editor
// would have registered them.
struct SharedFormat {
    SharedFormat()
    {
        using namespace modTagFormat;
        const auto format = [](std::initializer_list<std::shared_ptr<TagFormatItem>> items) {
            auto made = std::make_shared<TagFormat>();
            for (const auto& item : items)
                made->Add(item.get());
            return made;
        };
        const QString delimiter = QStringLiteral(" - ");
        formats->Add(format({CreateTrackItem(), CreateDelimiterItem(delimiter, 1), CreateArtistItem(),
                             CreateDelimiterItem(delimiter, 2), CreateTitleItem()}));
        formats->Add(format({CreateArtistItem(), CreateDelimiterItem(delimiter, 1), CreateTitleItem(),
                             CreateDelimiterItem(delimiter, 2), CreateTrackItem()}));
        formats->Attach(&owner);
    }
    ~SharedFormat() { formats->Detach(&owner); }
    std::shared_ptr<TagFormats> formats = std::make_shared<TagFormats>();
    FormatOwner owner;
};

// Presses Ok in every window a run shows.
struct PressOk : WindowPrompt {
    PressOk() { setWindowPrompt(this); }
    ~PressOk() override { setWindowPrompt(nullptr); }
    int runDialog(QDialog& dialog) override
    {
        if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")))
            ok->click();
        return dialog.result();
    }
    QAction* popupMenu(QMenu&, const QPoint&) override { return nullptr; }
};

// One run of the batch page over the tree, writing over every tag; the time, or -1 when rows are missing.
double runPage(const std::filesystem::path& root, int expected)
{
    ucBatch page;
    page.findChild<QCheckBox*>(QStringLiteral("chkTestMode"))->setChecked(false);
    page.findChild<QCheckBox*>(QStringLiteral("chkOverwrite"))->setChecked(true);
    page.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(QString::fromStdString(root.string()));
    const auto start = Clock::now();
    page.cmdOk_Click();
    const double took = seconds(start);
    const int ok = page.findChild<QTreeWidget*>(QStringLiteral("lvwFilesOk"))->topLevelItemCount();
    page.Terminate();
    if (ok != std::max(expected, 1)) {
        std::printf("  the page listed %d ok rows, expected %d\n", ok, expected);
        return -1;
    }
    return took;
}

// The tag editor over the tree (sub-folders searched), every row listed and selected.
class Editor {
public:
    explicit Editor(const std::filesystem::path& root)
    {
        // Each page publishes its services anew.
        g_pServiceManager = std::make_unique<ServiceManager>();
        m_explorer.setSearchSubfolders(true);
        m_page = new ucTagEditor;
        m_page->Initialize();
        m_explorer.Create(&m_tree, QString::fromStdString(root.string()), nullptr);
        m_page->Create(&m_explorer);
        m_page->resize(900, 600);
        m_page->show();
        QApplication::processEvents();
        m_page->RefreshList();
    }
    ~Editor()
    {
        m_page->Terminate();
        delete m_page;
    }
    int rows() const { return m_page->list()->count(); }
    double run(void (ucTagEditor::*operation)())
    {
        m_page->list()->selectAll();
        const auto start = Clock::now();
        (m_page->*operation)();
        return seconds(start);
    }
    // Renames every file by the format at that index of the page's list.
    double rename(int format)
    {
        m_page->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->setCurrentIndex(format);
        return run(&ucTagEditor::RenameFiles);
    }
    // Numbers the files of each folder from 1, as a user numbers an album: a track above 255 cannot be stored,
    // so one run over every file would time the failures of all but the first 255 files.
    double number()
    {
        ListView& list = *m_page->list();
        double took = 0;
        for (int first = 1; first <= list.count(); first += FilesPerFolder) {
            list.clearSelection();
            for (int index = first; index < first + FilesPerFolder && index <= list.count(); ++index)
                list.item(index)->setSelected(true);
            const auto start = Clock::now();
            m_page->SetTrackNumbers(1);
            took += seconds(start);
        }
        return took;
    }
    // Edits the year of every file at once and saves: the save of several files.
    double saveSeveral(const QString& year)
    {
        ListView& list = *m_page->list();
        list.selectAll();
        QTreeWidgetItem* current = list.currentItem();
        QTreeWidgetItem* first = list.item(1);
        m_page->lvwData_ItemClick(current ? current : first);
        m_page->cmdEdit_Click();
        m_page->findChild<QLineEdit*>(QStringLiteral("txtYear"))->setText(year);
        const auto start = Clock::now();
        m_page->cmdOk_Click();
        return seconds(start);
    }

private:
    QTreeWidget m_tree;
    FolderExplorer m_explorer;
    ucTagEditor* m_page = nullptr;
};

const char* verdict(bool met)
{
    return met ? "yes" : "NO";
}

struct Figures {
    double limit = 1e9, page = 1e9, generate = 1e9, remove = 1e9, rename = 1e9, number = 1e9, save = 1e9;
};

void report(const char* what, double took, int count, double limit, double most)
{
    std::printf("    %-46s %7.3f s %7.1f us/file %6.2f x limit (at most %.0f: %s)\n", what, took, took / count * 1e6,
                took / limit, most, verdict(took <= most * limit));
}

// Every figure at each count; the growth and the memory when the counts are the two of the verdicts.
void measure(const char* self, const std::vector<int>& counts)
{
    TempDir root;
    std::printf("Batch tagging from file names (\"Tr - Ar - Ti\"), folders of %d files, warm cache, the "
                "fastest of three turns; the limit is the plain tag write of the same files\n",
                FilesPerFolder);
    std::vector<Figures> best(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int count = counts[i];
        const std::filesystem::path tree = root.path() / std::to_string(count);
        const std::vector<std::string> files = makeTree(tree, count);
        Figures& f = best[i];
        runPage(tree, count); // tags every file and warms the cache
        Editor editor(tree);
        if (editor.rows() != count)
            std::printf("  the tag editor lists %d rows, expected %d\n", editor.rows(), count);
        for (int turn = 0; turn < 3; ++turn) {
            f.limit = std::min(f.limit, plainWrite(files));
            const double page = runPage(tree, count);
            f.page = std::min(f.page, page < 0 ? 1e9 : page);
            f.generate = std::min(f.generate, editor.run(&ucTagEditor::GenerateTags));
            // Renamed to other names and back, so every other run finds the names it was made for.
            f.rename = std::min(f.rename, editor.rename(1));
            f.rename = std::min(f.rename, editor.rename(0));
            f.number = std::min(f.number, editor.number());
            f.save = std::min(f.save, editor.saveSeveral(QString::number(2000 + turn)));
            f.remove = std::min(f.remove, editor.run(&ucTagEditor::RemoveTags));
            f.limit = std::min(f.limit, plainWrite(files)); // appends, after the removal
        }
        runPage(tree, count);
        std::printf("  %d files%s\n", count, checkTags(files) ? "" : " (tags wrong)");
        std::printf("    %-46s %7.3f s %7.1f us/file\n", "limit: plain tag write", f.limit, f.limit / count * 1e6);
        report("batch page", f.page, count, f.limit, 3);
        report("tag editor: tags from file names, all rows", f.generate, count, f.limit, 3);
        report("tag editor: rename files, all rows", f.rename, count, f.limit, 3);
        report("tag editor: track numbering, each folder", f.number, count, f.limit, 3);
        report("tag editor: save several, all rows", f.save, count, f.limit, 3);
        report("tag editor: remove tags, all rows", f.remove, count, f.limit, 3);
    }
    if (counts.size() != 2)
        return;
    const auto growth = [&](double Figures::*run) {
        const double ratio = (best[1].*run / counts[1]) / (best[0].*run / counts[0]);
        return ratio;
    };
    std::printf("  cost per file at 40,000 / at 10,000 (at most 1.1):\n");
    const std::pair<const char*, double Figures::*> runs[] = {{"limit", &Figures::limit},
                                                              {"batch page", &Figures::page},
                                                              {"tags from file names", &Figures::generate},
                                                              {"rename files", &Figures::rename},
                                                              {"track numbering", &Figures::number},
                                                              {"save several", &Figures::save},
                                                              {"remove tags", &Figures::remove}};
    for (const auto& [name, run] : runs)
        std::printf("    %-46s %5.2f %s\n", name, growth(run),
                    run == &Figures::limit ? "" : verdict(growth(run) <= 1.1));

    // Memory: what the page keeps per file (its tree node, message node and list row), against a page
    // that found no file.
    const std::filesystem::path none = root.path() / "0";
    std::filesystem::create_directories(none);
    const std::filesystem::path out = root.path() / "peak.txt";
    const long base = bench::childPeakKiB(self, none, 0, out);
    for (const int count : counts) {
        const long peak = bench::childPeakKiB(self, root.path() / std::to_string(count), count, out);
        if (base < 0 || peak < 0) {
            std::printf("  memory: the measuring process failed\n");
            break;
        }
        std::printf("  memory at %d files: peak resident %ld KiB, at 0 files %ld KiB: %.0f bytes per file's "
                    "result rows\n",
                    count, peak, base, (peak - base) * 1024.0 / count);
    }
}

// One run of the tag editor over a fresh tree of `count` files, for a count of its system calls (strace -c -f):
// "none" lists the tree and runs nothing, so what a run adds is its count less that one.
int runOne(const std::string& run, int count)
{
    TempDir root;
    const std::filesystem::path tree = root.path() / "tree";
    makeTree(tree, count);
    runPage(tree, count); // every file tagged from its name
    Editor editor(tree);
    if (run == "generate")
        editor.run(&ucTagEditor::GenerateTags);
    else if (run == "rename")
        editor.rename(1);
    else if (run == "number")
        editor.number();
    else if (run == "save")
        editor.saveSeveral(QStringLiteral("2001"));
    else if (run == "remove")
        editor.run(&ucTagEditor::RemoveTags);
    else if (run != "none")
        return 2;
    return 0;
}

QtMessageHandler standardMessages = nullptr;

// The offscreen platform says so for every window a run shows.
void quietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QStringLiteral("does not support raise()")))
        standardMessages(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    standardMessages = qInstallMessageHandler(quietRaise);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    TempDir settings;
    AppPaths::setProgramFolder(QString::fromStdString(settings.path().string()));
    MemoryRegistry registry;
    Registry::setInstance(&registry);
    g_pChangeManager = std::make_unique<ChangeManager>();
    g_pServiceManager = std::make_unique<ServiceManager>();
    int result = 0;
    {
        SharedFormat format;
        PressOk pressOk;
        if (argc == 4 && std::strcmp(argv[1], "--one") == 0) {
            result = runOne(argv[2], std::atoi(argv[3]));
        } else if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) {
            result = runPage(argv[2], std::atoi(argv[3])) < 0 ? 1 : 0;
            std::ofstream(argv[4]) << bench::peakResidentKiB() << '\n';
        } else {
            // Other counts on the command line measure only those (for a profile); the verdicts need both.
            std::vector<int> counts = {10000, 40000};
            if (argc > 1) {
                counts.clear();
                for (int i = 1; i < argc; ++i)
                    counts.push_back(std::atoi(argv[i]));
            }
            measure(argv[0], counts);
        }
    }
    g_pServiceManager.reset();
    g_pChangeManager.reset();
    Registry::setInstance(nullptr);
    return result;
}
