#pragma once

#include "browse/ListView.h"
#include "browse/ListViewItem.h"

#include <QStringList>

// One column of every row, top to bottom.
inline QStringList listTexts(const ListView& list, int column = 0)
{
    QStringList out;
    for (int i = 1; i <= list.count(); ++i)
        out << list.item(i)->text(column);
    return out;
}
