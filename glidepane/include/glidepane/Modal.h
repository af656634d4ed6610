#pragma once

#include "glidepane/GlidepaneExport.h"

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every modal window of the library runs here, so a host can route them through its own prompt
// and tests can answer them without blocking.
namespace GlidepaneLib::Modal {

// Runs a dialog and returns its result code (QDialog::Accepted or Rejected).
using Runner = std::function<int(QDialog&)>;

// Replaces how dialogs run; an empty runner restores QDialog::exec.
GLIDEPANE_EXPORT void setRunner(Runner runner);
GLIDEPANE_EXPORT int run(QDialog& dialog);
// A plain-text message box with an OK button, captioned with the library's title.
GLIDEPANE_EXPORT void message(QWidget* owner, QMessageBox::Icon icon, const QString& text);

} // namespace GlidepaneLib::Modal
