/*
 * Runs dialogs and message boxes through one shared, replaceable runner, or through exec while
 * none is set.
 */
#include "glidepane/Modal.h"

#include "GlidepaneVersion.h"

#include <QDialog>

namespace GlidepaneLib::Modal {

namespace {
Runner& runner()
{
    static Runner current;
    return current;
}
} // namespace

void setRunner(Runner replacement)
{
    runner() = std::move(replacement);
}

int run(QDialog& dialog)
{
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

void message(QWidget* owner, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QStringLiteral(GLIDEPANE_TITLE), text, QMessageBox::Ok, owner);
    // Markup in the text is shown literally instead of being rendered.
    box.setTextFormat(Qt::PlainText);
    run(box);
}

} // namespace GlidepaneLib::Modal
