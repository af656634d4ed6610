/*
 * Selects a line edit's text by explicit range.
 */
#include "widgets/modTextBox.h"

#include <QLineEdit>

namespace modTextBox {

void SelectAllText(QLineEdit* textBox)
{
    // Empty text gives length 0, selecting nothing.
    textBox->setSelection(0, int(textBox->text().size()));
}

} // namespace modTextBox
