#pragma once

class QLineEdit;

namespace modTextBox {

// Selects the whole text of the box.
void SelectAllText(QLineEdit* textBox);

} // namespace modTextBox
