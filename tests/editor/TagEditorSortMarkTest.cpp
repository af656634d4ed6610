#include "TagEditorFixture.h"

#include "browse/ExplorerIcons.h"

#include <QHeaderView>
#include <QTest>

// A click on a header of the page's list sorts it and marks the column with the list's own pictures.
TEST_F(TagEditorFixture, AHeaderClickSortsTheListAndShowsTheSortMark)
{
    mp3("a.mp3", tagged("Alpha", 1, "2004"));
    mp3("b.mp3", tagged("Beta", 2, "1990"));
    mp3("c.mp3", tagged("Gamma", 3, "1999"));
    open();
    listFolder();
    QHeaderView* header = list().header();
    int year = -1;
    for (int column = 0; column < list().columnHeaderCount(); ++column)
        if (list().columnHeaderText(column + 1) == QStringLiteral("Year"))
            year = column;
    ASSERT_GE(year, 0);
    const auto clickYear = [&] {
        list().scrollTo(list().model()->index(0, year));
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(year) + header->sectionSize(year) / 2, header->height() / 2));
    };
    const auto years = [&] {
        QStringList texts;
        for (int index = 1; index <= list().count(); ++index)
            texts << list().item(index)->text(year);
        return texts;
    };
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };

    clickYear();
    EXPECT_EQ(years(), QStringList({"1990", "1999", "2004"}));
    EXPECT_TRUE(list().columnImage(year).Shown);
    EXPECT_EQ(list().columnImage(year).Image, 6);
    EXPECT_TRUE(list().columnImage(year).OnRight);
    EXPECT_EQ(picture(list().headerImage(6)), picture(ExplorerIcons::icon(QStringLiteral("Ascending"))));

    clickYear();
    EXPECT_EQ(years(), QStringList({"2004", "1999", "1990"}));
    EXPECT_EQ(list().columnImage(year).Image, 7);
    EXPECT_EQ(picture(list().headerImage(7)), picture(ExplorerIcons::icon(QStringLiteral("Descending"))));
}

// The sort mark of a fitted column stands beside its caption, never over it, also where the rows' texts
// are narrower than the caption.
TEST_F(TagEditorFixture, TheSortMarkCoversNoCaption)
{
    mp3("a.mp3", untagged());
    mp3("b.mp3", untagged());
    open();
    page->resize(1800, 600); // every column in view
    listFolder();
    QHeaderView* header = list().header();
    const auto column = [&](const QString& caption) {
        for (int index = 0; index < list().columnHeaderCount(); ++index)
            if (list().columnHeaderText(index + 1) == caption)
                return index;
        return -1;
    };
    const auto clickHeader = [&](int index) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(index) + header->sectionSize(index) / 2, header->height() / 2));
        QTest::mouseMove(list().viewport(), QPoint(1, 1)); // no hover look in the pictures
    };
    const int folder = column(QStringLiteral("Folder"));
    for (const char* caption : {"Tag", "Track", "Year", "File Name", "Length"}) {
        const int index = column(QString::fromLatin1(caption));
        ASSERT_GE(index, 0) << caption;
        const int left = header->sectionViewportPosition(index);
        const int right = left + header->sectionSize(index) - 1;
        for (const bool descending : {false, true}) {
            clickHeader(index);
            if (descending)
                clickHeader(index);
            ASSERT_TRUE(list().columnImage(index).Shown) << caption;
            const QImage marked = header->grab().toImage();
            clickHeader(folder);
            ASSERT_FALSE(list().columnImage(index).Shown) << caption;
            const QImage plain = header->grab().toImage();
            // The caption's last pixel: the last one that differs from the section's own background beside its
            // right border, where no text goes; the mark's first: the first one that differs from the plain section.
            const int background = right - 2;
            int captionEnd = -1;
            int markStart = -1;
            for (int x = left; x < background; ++x) {
                for (int y = 0; y < header->height(); ++y) {
                    if (plain.pixel(x, y) != plain.pixel(background, y))
                        captionEnd = x;
                    if (markStart < 0 && marked.pixel(x, y) != plain.pixel(x, y))
                        markStart = x;
                }
            }
            ASSERT_GE(markStart, 0) << caption << " shows no mark";
            EXPECT_GT(markStart, captionEnd) << caption << (descending ? ", descending" : ", ascending");
        }
    }
}
