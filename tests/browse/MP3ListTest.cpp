/*
 * Runs MP3List over small MP3 files built in memory and written to a temporary folder, and reads
 * the results back from the ListView it fills. Initialize has to come first, since it ties the
 * list to the view and makes the twelve columns; files are then added by path, and the path finds
 * the row again. A row takes its cells from the file's tag and audio header, and its length goes
 * into a running total that follows adding and removing. getTag goes the other way and builds a
 * tag from the cells of the selected row.
 */
#include "browse/MP3List.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppError.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QStringList>
#include <fennick/Tag.h>
#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t kHeader = 0xFFFB9064; // MPEG 1 Layer III, 128 kbit/s, 44100 Hz

// A file of `length` bytes: the header, zeros, and the tag block when given.
Bytes mp3(size_t length, const Mp3Fixture::Id3v1* tag = nullptr, uint32_t header = kHeader)
{
    Bytes bytes = {uint8_t(header >> 24), uint8_t(header >> 16), uint8_t(header >> 8), uint8_t(header)};
    bytes.resize(length, 0);
    if (tag) {
        const Bytes block = Mp3Fixture::id3v1Block(*tag);
        // An ID3v1 block fills the last 128 bytes of a file, so length must be at least 132 for a
        // tag that leaves the four header bytes intact.
        std::copy(block.begin(), block.end(), bytes.end() - 128);
    }
    return bytes;
}

QStringList rowCells(const QTreeWidgetItem* row)
{
    QStringList cells;
    for (int column = 0; column < row->columnCount(); ++column)
        cells << row->text(column);
    return cells;
}

class MP3ListTest : public ::testing::Test {
protected:
    QString write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir.file(name);
        Mp3Fixture::write(path, bytes);
        return QString::fromStdString(path);
    }
    QString folder() const { return QString::fromStdString(dir.path().string()) + "/"; }

    TempDir dir;
    ListView view;
    // Declared after the view and the folder, so it is destroyed before them and the view given to
    // Initialize outlives it.
    MP3List list;
};

TEST_F(MP3ListTest, InitializeBuildsTheTwelveColumnsOnce)
{
    list.Initialize(&view);
    QStringList headers;
    for (int i = 1; i <= view.columnHeaderCount(); ++i)
        headers << view.columnHeaderText(i);
    EXPECT_EQ(headers, QStringList({"Tag", "File Name", "Title", "Artist", "Album", "Track", "Year", "Comment", "Genre",
                                    "Length", "Bit Rate", "Folder"}));
    EXPECT_THROW(list.Initialize(&view), AppError);

    // Refresh rebuilds only a list without headers.
    view.headerItem()->setText(0, "changed");
    list.Refresh();
    EXPECT_EQ(view.columnHeaderText(1), "changed");
    view.clearColumnHeaders();
    list.Refresh();
    EXPECT_EQ(view.columnHeaderCount(), 12);
}

TEST_F(MP3ListTest, RowsShowTagAndMpegCells)
{
    // The last two numbers are track and genre. Track -1 makes a tag without a track and gives an
    // empty cell. Genre 17 reads as Rock, 200 has no name and shows its number, and 255 shows as
    // undefined.
    Mp3Fixture::Id3v1 v11{"T", "Artist", "Album", "1999", "Comment", 7, 17};
    Mp3Fixture::Id3v1 v10{"Title", "A", "B", "2001", "C", -1, 200};
    Mp3Fixture::Id3v1 noGenre{"X", "", "", "", "", 1, 255};
    struct Case {
        const char* name;
        Bytes bytes;
        QStringList cells; // without the two path cells
        QString icon;
    };
    // 160002 bytes * 8 / 128000 bits per second is just over 10 seconds, shown as 0:00:10. The
    // file of zeros has no frame header, so its length and bit rate stay empty.
    const Case cases[] = {
        {"v11.mp3",
         mp3(160002, &v11),
         {"Y", "T", "Artist", "Album", "7", "1999", "Comment", "Rock", "0:00:10", "128"},
         "MP3File"},
        {"v10.mp3",
         mp3(160002, &v10),
         {"Y", "Title", "A", "B", "", "2001", "C", "<Not defined (200)>", "0:00:10", "128"},
         "MP3File"},
        {"undefined.mp3",
         mp3(160002, &noGenre),
         {"Y", "X", "", "", "1", "", "", "<Undefined>", "0:00:10", "128"},
         "MP3File"},
        {"none.mp3", mp3(160002), {"N", "", "", "", "", "", "", "", "0:00:10", "128"}, "MP3FileWithoutTag"},
        {"zeros.mp3", Bytes(5000, 0), {"N", "", "", "", "", "", "", "", "", ""}, "MP3FileWithoutTag"},
    };
    list.Initialize(&view);
    for (const Case& c : cases) {
        const QString path = write(c.name, c.bytes);
        list.addItem(path, "MP3File", "MP3FileWithoutTag");
        const QTreeWidgetItem* row = list.ListItem(path);
        ASSERT_NE(row, nullptr) << c.name;
        QStringList expected = c.cells;
        // The cases leave out the path parts: the name without the four characters ".mp3" goes in
        // at column 1 and the folder at the end, 10 + 2 = 12 cells.
        expected.insert(1, QString(c.name).chopped(4));
        expected.append(folder());
        EXPECT_EQ(rowCells(row), expected) << c.name;
        EXPECT_EQ(ListView::smallIcon(row), c.icon) << c.name;
        EXPECT_EQ(list.HasTag(row), c.cells.first() == "Y") << c.name;
        EXPECT_EQ(list.getFileName(row), path) << c.name;
    }
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.TotalDuration(), 40); // the file without header adds nothing
}

TEST_F(MP3ListTest, MissingFileStillGetsARowWithNameAndFolder)
{
    list.Initialize(&view);
    const QString path = folder() + "gone.mp3";
    list.addItem(path, "MP3File", "MP3FileWithoutTag");
    // A file that cannot be read is no error here: the row is made from the path alone and counts
    // as having no tag.
    EXPECT_EQ(rowCells(list.ListItem(path)), QStringList({"N", "gone", "", "", "", "", "", "", "", "", "", folder()}));
    EXPECT_EQ(list.TotalDuration(), 0);
}

TEST_F(MP3ListTest, UnknownLengthShowsEmptyAndLeavesTheTotal)
{
    // A Xing header without the frame count.
    Bytes bytes = mp3(1000);
    const Bytes xing = {'X', 'i', 'n', 'g', 0, 0, 0, 2};
    // Byte 36 is where the Xing mark sits in an MPEG 1 stereo frame, after 4 bytes of header and
    // 32 of side information; at another offset it would not be recognised.
    std::copy(xing.begin(), xing.end(), bytes.begin() + 36);
    const QString vbr = write("vbr.mp3", bytes);
    const QString ten = write("ten.mp3", mp3(160002));
    list.Initialize(&view);
    list.addItem(ten, "MP3File", "MP3FileWithoutTag");
    list.addItem(vbr, "MP3File", "MP3FileWithoutTag");
    const QTreeWidgetItem* row = list.ListItem(vbr);
    EXPECT_EQ(row->text(9), "");
    EXPECT_EQ(row->text(10), "");
    // The unknown length adds nothing to the total of 10, so removing the row must subtract
    // nothing either.
    EXPECT_EQ(list.TotalDuration(), 10);
    list.removeItem(list.ListItem(vbr));
    EXPECT_EQ(list.TotalDuration(), 10);
}

TEST_F(MP3ListTest, TotalsFollowAddRemoveAndClear)
{
    const QString ten = write("ten.mp3", mp3(160002));
    const QString twelve = write("twelve.mp3", mp3(100002, nullptr, 0xFFF380C0));
    list.Initialize(&view);
    list.addItem(ten, "MP3File", "MP3FileWithoutTag");
    list.addItem(twelve, "MP3File", "MP3FileWithoutTag");
    EXPECT_EQ(list.TotalDuration(), 22);
    list.removeItem(list.ListItem(ten));
    EXPECT_EQ(list.TotalDuration(), 12);
    EXPECT_FALSE(list.Exists(ten));
    list.Clear();
    EXPECT_EQ(list.TotalDuration(), 0);
    EXPECT_EQ(list.Count(), 0);

    // With a total of 0 the row still goes.
    list.addItem(ten, "MP3File", "MP3FileWithoutTag");
    // The total is now less than the row would take off, and the removal leaves it at 0, not at
    // -10.
    list.setTotalDuration(0);
    list.removeItem(list.ListItem(ten));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.TotalDuration(), 0);
}

TEST_F(MP3ListTest, DuplicateAddFailsAndLeavesTheTotal)
{
    const QString ten = write("ten.mp3", mp3(160002));
    list.Initialize(&view);
    list.addItem(ten, "MP3File", "MP3FileWithoutTag");
    try {
        list.addItem(ten, "MP3File", "MP3FileWithoutTag");
        FAIL() << "a duplicate row was added";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number, ListView::DuplicateKeyError);
    }
    EXPECT_EQ(list.Count(), 1);
    // The failed add must not count its 10 seconds, or the total would be 20 with one row.
    EXPECT_EQ(list.TotalDuration(), 10);
}

TEST_F(MP3ListTest, UpdateItemRefillsTheRowAndKeepsTheTotal)
{
    Mp3Fixture::Id3v1 tag{"T", "Artist", "", "", "", 3, 17};
    const QString path = write("song.mp3", mp3(160002, &tag));
    list.Initialize(&view);
    list.addItem(path, "MP3File", "MP3FileWithoutTag");
    QTreeWidgetItem* row = list.ListItem(path);
    EXPECT_EQ(row->text(0), "Y");

    write("song.mp3", mp3(160002)); // the tag is gone
    // The refill replaces the cells and must count the row's length once: adding the new 10
    // seconds without taking off the old would give 20.
    list.updateItem(row, path, "MP3File", "MP3FileWithoutTag");
    EXPECT_EQ(row->text(0), "N");
    EXPECT_EQ(row->text(2), "");
    EXPECT_EQ(ListView::smallIcon(row), "MP3FileWithoutTag");
    EXPECT_EQ(list.TotalDuration(), 10);

    // Without a chosen icon the row keeps its own; no row given adds one.
    list.updateItem(row, path, "", "");
    EXPECT_EQ(ListView::smallIcon(row), "MP3FileWithoutTag");
    const QString other = write("other.mp3", mp3(160002));
    list.updateItem(nullptr, other, "MP3File", "");
    // The file has no tag, but the icon name for that case is empty, so the row takes the first
    // icon.
    EXPECT_EQ(ListView::smallIcon(list.ListItem(other)), "MP3File");
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(MP3ListTest, LookupsAndSelection)
{
    list.Initialize(&view);
    EXPECT_FALSE(list.Exists("/nowhere.mp3"));
    EXPECT_EQ(list.ListItem("/nowhere.mp3"), nullptr);
    EXPECT_EQ(list.SelectedItemFileName(), "");
    EXPECT_EQ(list.getFileName(nullptr), "");
    const QString path = write("a.mp3", mp3(2000));
    list.addItem(path, "MP3File", "MP3FileWithoutTag");
    view.setSelectedItem(list.ListItem(path));
    EXPECT_EQ(list.SelectedItemFileName(), path);
    EXPECT_EQ(MP3List::formatDuration(250), "0:04:10");
    EXPECT_EQ(MP3List::Column2String(MP3List::ColBitRate), "Bit Rate");
    try {
        // Columns count from 0 to 11, so 12 is the first number past the end.
        MP3List::Column2String(12);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number, int32_t(0x80040000));
        EXPECT_EQ(error.Source, "MP3List::Column2String()");
        EXPECT_EQ(error.Description, "Unknown column '12'!");
    }
}

TEST_F(MP3ListTest, GetTagReadsTheSelectedRowsCells)
{
    Mp3Fixture::Id3v1 tag{"Title", "Artist", "Album", "1999", "Comment", 9, 17};
    const QString path = write("a.mp3", mp3(160002, &tag));
    const QString untagged = write("b.mp3", mp3(160002));
    list.Initialize(&view);
    EXPECT_EQ(list.getTag()->Title(), "");
    list.addItem(path, "MP3File", "MP3FileWithoutTag");
    list.addItem(untagged, "MP3File", "MP3FileWithoutTag");
    view.setSelectedItem(list.ListItem(path));
    const std::shared_ptr<fennick::Tag> read = list.getTag();
    EXPECT_EQ(read->Title(), "Title");
    EXPECT_EQ(read->Artist(), "Artist");
    EXPECT_EQ(read->Year(), "1999");
    EXPECT_EQ(read->Track(), 9);
    view.setSelectedItem(list.ListItem(untagged));
    EXPECT_THROW(list.getTag(), AppError); // an empty Track cell is no number
}

// The Track cell is read as every typed Track text is: rounded half to even, and only a plain number.
TEST_F(MP3ListTest, GetTagReadsTheTrackCellAsANumberOrRefusesIt)
{
    Mp3Fixture::Id3v1 tag{"Title", "Artist", "Album", "1999", "Comment", 9, 17};
    const QString path = write("a.mp3", mp3(160002, &tag));
    list.Initialize(&view);
    list.addItem(path, "MP3File", "MP3FileWithoutTag");
    QTreeWidgetItem* row = list.ListItem(path);
    view.setSelectedItem(row);
    int trackColumn = 0;
    // Finds the column by its header text, and stops at the last one so that a missing header
    // fails the assertion below instead of running past the end.
    while (trackColumn < view.columnHeaderCount() - 1 && view.headerItem()->text(trackColumn) != "Track")
        ++trackColumn;
    ASSERT_EQ(view.headerItem()->text(trackColumn), "Track");
    // 2.5 lies halfway and goes to the even 2. An int16_t holds -32768 to 32767, so 32768 and
    // -1e300 are numbers out of range, while nan, inf and a text with a thousands comma do not
    // count as numbers.
    const struct {
        const char* cell;
        int32_t error; // 0: read as `track`
        int16_t track;
    } cases[] = {
        {" 12 ", 0, 12},
        {"2.5", 0, 2},
        {"-32768", 0, -32768},
        {"1e2", 0, 100},
        {"nan", ErrorNumbers::TypeMismatch, 0},
        {"inf", ErrorNumbers::TypeMismatch, 0},
        {"1,000", ErrorNumbers::TypeMismatch, 0},
        {"32768", ErrorNumbers::Overflow, 0},
        {"-1e300", ErrorNumbers::Overflow, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        // The text goes straight into the cell and the file keeps track 9, so the results show
        // that getTag reads the row and not the file.
        row->setText(trackColumn, QString::fromLatin1(c.cell));
        if (c.error == 0) {
            EXPECT_EQ(list.getTag()->Track(), c.track);
            continue;
        }
        try {
            list.getTag();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.Number, c.error);
        }
    }
}

} // namespace
