#pragma once

#include <memory>

class QComboBox;
class TagFormats;

// The built-in tag formats for a page's format list box.
namespace TagFormatCombo {

// A new list of the three built-in formats; their display strings go into the box at the indexes 0
// to 2 and the first is selected. A null box only gets the list.
void LoadDefaultTagFormats(std::shared_ptr<TagFormats>& formats, QComboBox* comboBox);

} // namespace TagFormatCombo
