#include "widgets/QtPrompt.h"

#include "ScriptedAnswers.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `step` on the file dialog once it is up, from inside its own event loop.
void whenDialogShows(const std::function<void(QFileDialog&)>& step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenDialogShows(step);
            return;
        }
        step(*dialog);
    });
}

void typeName(QFileDialog& dialog, const QString& name)
{
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Qt's dialog reads `my "x" list` as the one name x: the save would go to another file than the one named.
TEST(QtPrompt, ASaveNameWithDoubleQuotesIsRefusedWithAWordAndTheDialogStays)
{
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    ScriptedAnswers answers; // the refusal's message box
    answers.answers.push_back(PromptTypes::Answer::Ok);
    QtPrompt screens;
    bool stayed = false;
    whenDialogShows([&](QFileDialog& dialog) {
        typeName(dialog, QStringLiteral("my \"x\" list"));
        stayed = dialog.isVisible();
        typeName(dialog, QStringLiteral("album list"));
    });
    const QString chosen = screens.chooseSaveFile(nullptr, QStringLiteral("Save As"), folder,
                                                  QStringLiteral("HTML-Files (*.htm *.html)"), QStringLiteral("htm"));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(answers.requests.size(), 1u);
    EXPECT_EQ(answers.requests[0].icon, PromptTypes::Icon::Exclamation);
    EXPECT_TRUE(answers.requests[0].text.contains(QStringLiteral("'my \"x\" list'")));
    EXPECT_TRUE(answers.requests[0].text.contains(QStringLiteral("double quote")));
    EXPECT_EQ(chosen, QDir(folder).filePath(QStringLiteral("album list.htm")));
    EXPECT_TRUE(answers.unexpected.isEmpty());
}
