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
