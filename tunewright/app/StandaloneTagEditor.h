#pragma once

#include "editor/frmTagEditor.h"

class QWidget;

// The program's stand-alone tag editor window, wired to the batch dialog, the information window and
// the About box, which live in layers the editor cannot include.
namespace StandaloneTagEditor {

// The windows the tag editor window's menus open.
frmTagEditor::Windows programWindows();

// A new window as the program makes it; the caller owns it (or its parent does).
frmTagEditor* create(QWidget* parent = nullptr);

} // namespace StandaloneTagEditor
