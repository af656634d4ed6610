/*
 * Supplies the tag editor with functions that open its batch, information and About windows.
 */
#include "app/StandaloneTagEditor.h"

#include "batch/frmBatch.h"
#include "shell/frmAbout.h"
#include "shell/frmInfo.h"
#include "widgets/WindowPrompt.h"

namespace StandaloneTagEditor {

frmTagEditor::Windows programWindows()
{
    frmTagEditor::Windows windows;
    windows.batch = [](QWidget* owner) -> QDialog* { return new frmBatch(owner); };
    // The information window lives on the stack and is gone once runDialog returns, whereas the
    // batch and About functions hand a newly allocated dialog to their caller.
    windows.information = [](QWidget* owner, const frmTagEditor::InfoRows& rows) {
        frmInfo window(owner);
        for (const auto& [label, id] : rows)
            window.addComponentRow(label, id);
        windowPrompt().runDialog(window);
    };
    windows.about = [](QWidget* owner) -> QDialog* { return new frmAbout(owner); };
    return windows;
}

frmTagEditor* create(QWidget* parent)
{
    return new frmTagEditor(programWindows(), nullptr, parent);
}

} // namespace StandaloneTagEditor
