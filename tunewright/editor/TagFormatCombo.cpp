/*
 * Fetches the built-in tag formats through modTagFormat and puts their names at the front of a
 * combo box, ahead of entries already there, then selects the first.
 */
#include "editor/TagFormatCombo.h"

#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"

#include <QComboBox>

namespace TagFormatCombo {

void LoadDefaultTagFormats(std::shared_ptr<TagFormats>& formats, QComboBox* comboBox)
{
    QStringList names;
    modTagFormat::LoadDefaultTagFormats(formats, &names);
    if (!comboBox)
        return;
    for (int index = 0; index < names.size(); ++index)
        comboBox->insertItem(index, names[index]);
    comboBox->setCurrentIndex(0);
}

} // namespace TagFormatCombo
