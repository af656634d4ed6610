/*
 * Turns questions, dialogs, menus and file choices into Qt's modal calls, each of which returns
 * only once the user is done. A question becomes a message box built from the request's text, icon
 * and buttons, and the button that closes it is turned back into an Answer. The file and folder
 * choosers hand back a path, or an empty string when the user cancels. Nothing is kept from one
 * call to the next.
 */
#include "widgets/QtPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

using namespace PromptTypes;

namespace {

// Needed for the default button alone; the way back from button to Answer is the last switch in
// ask.
QMessageBox::StandardButton toButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    // Reached only by a value outside the cases above, since the function has to return some
    // button.
    return QMessageBox::Ok;
}

// Qt's own file dialog reads double quotes in a typed name as a list of names ("a" "b") and would hand
// back another file than the one named: such a name is refused with a word, and the dialog stays.
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // The name field is found by its object name inside Qt's own dialog. When it is missing or
        // not shown, as when the platform's native dialog stands in, the check is skipped and the
        // name goes on as typed.
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && name->isVisible() && name->text().contains(QLatin1Char('"'))) {
            messageBox(QStringLiteral("The name '") + name->text() +
                           QStringLiteral("' holds a double quote (\"), which a file name here cannot hold. "
                                          "Please choose another name."),
                       Icon::Exclamation, Buttons::Ok, QString(), this);
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

Answer QtPrompt::ask(QWidget* owner, const PromptRequest& request)
{
    QMessageBox box(owner);
    // Texts carry file names and tag text: never rich text.
    box.setTextFormat(Qt::PlainText);
    QString text = request.text;
    // Only the pair is replaced: "a\r\nb" becomes "a\nb", while a lone carriage return stays.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(text);
    box.setWindowTitle(request.title.isEmpty() ? QApplication::applicationDisplayName() : request.title);
    switch (request.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (request.buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Has to follow setStandardButtons: the box looks the button up among those it holds, and
    // ignores one that is not there.
    box.setDefaultButton(toButton(request.defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return request.defaultAnswer; // closed without a button
    }
}

int QtPrompt::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

QAction* QtPrompt::popupMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}

QString QtPrompt::chooseOpenFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString QtPrompt::chooseSaveFile(QWidget* owner, const QString& caption, const QString& folder, const QString& filter,
                                 const QString& defaultSuffix)
{
    SaveDialog dialog(owner, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this to a name typed without an extension, so "list" with the suffix "txt" comes
    // back as "list.txt".
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // The dialog is closed by now but still alive on the stack, so its selection can be read.
    return dialog.selectedFiles().constFirst();
}

QString QtPrompt::chooseFolder(QWidget* owner, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(owner, caption, folder);
}
