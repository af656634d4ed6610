#include "widgets/AltChordFilter.h"
#include "TempDir.h"
#include "batch/frmBatch.h"
#include "batch/frmFormatEditorOptions.h"
#include "batch/ucFormatEditor.h"
#include "core/AppPaths.h"
#include "editor/ucID3v1xTag.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// What a text field holds, whatever its kind.
QString textOf(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->toPlainText();
    return {};
}

// Alt chords no shortcut of the window takes, each pressed where the focus is.
void pressChords()
{
    for (const Qt::Key code : {Qt::Key_X, Qt::Key_Q, Qt::Key_1})
        QTest::keyClick(QApplication::focusWidget(), code, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier);
    // Alt+Shift+1 on a US keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Exclam, Qt::AltModifier | Qt::ShiftModifier);
}

class AltChords : public ::testing::Test {
protected:
    AltChords()
    {
        AppPaths::setProgramFolder(QString::fromStdString(settings.path().string()));
        // As the program installs it.
        qApp->installEventFilter(&chords);
    }
    ~AltChords() override { AppPaths::setProgramFolder(QString()); }

    TempDir settings;
    AltChordFilter chords;
};

} // namespace

TEST_F(AltChords, NoKindOfTextFieldTypesAnAltChordWhileAltGrAndTheWindowsOwnAltKeysStillWork)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* line = new QLineEdit;
    auto* plain = new QPlainTextEdit;
    auto* rich = new QTextEdit;
    auto* combo = new QComboBox;
    combo->setEditable(true);
    auto* ok = new QPushButton(QStringLiteral("&Ok"));
    for (QWidget* control : std::initializer_list<QWidget*>{line, plain, rich, combo, ok})
        layout->addWidget(control);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    showActive(window);
    for (QWidget* field : std::initializer_list<QWidget*>{line, plain, rich, combo->lineEdit()}) {
        SCOPED_TRACE(field->metaObject()->className());
        field->setFocus();
        pressChords();
        EXPECT_EQ(textOf(field), QString());
        // AltGr+Q types "@" on a German keyboard: reported as the group switch, or as Ctrl+Alt.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_At, QStringLiteral("@"),
                            Qt::GroupSwitchModifier);
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_At, QStringLiteral("@"),
                            Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(textOf(field), QStringLiteral("@@"));
        // The button's own Alt key still presses it, and types nothing either.
        const qsizetype before = clicked.count();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.count() == before + 1; })) << clicked.count();
        EXPECT_EQ(textOf(field), QStringLiteral("@@"));
    }
}

// Every text field of the program's windows and pages that takes typing, each as the user meets it. (The
// playlist editor's and the track numbering window's fields only show text.)
TEST_F(AltChords, NoTextFieldOfTheProgramsWindowsTypesAnAltChord)
{
    const struct {
        const char* window;
        std::function<QWidget*()> make;
    } windows[] = {
        {"tag panel",
         [] {
             auto* panel = new ucID3v1xTag;
             panel->Enabled(true);
             return panel;
         }},
        {"format editor", [] { return new ucFormatEditor; }},
        {"format editor options", [] { return new frmFormatEditorOptions; }},
        {"batch window", [] { return new frmBatch; }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        std::unique_ptr<QWidget> window(w.make());
        showActive(*window);
        int fields = 0;
        for (QWidget* field : window->findChildren<QWidget*>()) {
            const bool text = qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field) ||
                              qobject_cast<QTextEdit*>(field);
            if (!text || !field->isVisible() || !field->isEnabled() || field->property("readOnly").toBool())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            field->setFocus();
            // An editable list's field passes the focus, and the keys, to the list.
            QWidget* taker = QApplication::focusWidget();
            if (taker != field && field->focusProxy() != taker)
                continue; // a field that takes no keys from the keyboard
            ++fields;
            const QString before = textOf(field);
            pressChords();
            EXPECT_EQ(textOf(field), before);
            // The field takes what is typed.
            QTest::keyClick(taker, Qt::Key_7);
            EXPECT_NE(textOf(field), before);
        }
        EXPECT_GT(fields, 0);
    }
}
