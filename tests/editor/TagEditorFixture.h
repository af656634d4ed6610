#pragma once

#include "Mp3Fixture.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppPaths.h"
#include "core/ChangeManager.h"
#include "core/ServiceManager.h"
#include "core/TagErrorPresenter.h"
#include "editor/ucID3v1xTag.h"
#include "editor/ucTagEditor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

// A file's permission bits.
inline mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// A tag editor page over a temporary folder of generated MP3 files, with its own settings folder, a
// real change manager and service manager, the scripted prompt, and every status it raises recorded.
class TagEditorFixture : public ::testing::Test {
protected:
    TagEditorFixture()
    {
        AppPaths::setProgramFolder(settingsFolder());
        TagErrorPresenter::install();
        g_pChangeManager = std::make_unique<ChangeManager>();
        g_pServiceManager = std::make_unique<ServiceManager>();
    }
    ~TagEditorFixture() override
    {
        closePage();
        g_pServiceManager.reset();
        g_pChangeManager.reset();
        AppPaths::setProgramFolder(QString());
    }
    void TearDown() override { EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join('\n').toStdString(); }

    QString settingsFolder() const { return QString::fromStdString(settings.path().string()); }
    QString folder() const { return QString::fromStdString(music.path().string()); }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("/Settings_ucTagEditor.xml"); }

    // Writes an MP3 file into the folder; its full path.
    QString mp3(const std::string& name, const Mp3Fixture::Recipe& recipe)
    {
        const std::string path = music.file(name);
        Mp3Fixture::write(path, recipe);
        return QString::fromStdString(path);
    }
    static Mp3Fixture::Recipe tagged(const std::string& title, int track = 1, const std::string& year = "1999")
    {
        Mp3Fixture::Recipe recipe;
        recipe.withId3v1 = true;
        recipe.tag = {title, "Band", "Record", year, "Note", track, 12};
        return recipe;
    }
    static Mp3Fixture::Recipe untagged() { return Mp3Fixture::Recipe{}; }

    // The page, initialised and bound to a folder tree over the folder as the host does, then shown.
    ucTagEditor& open(bool show = true)
    {
        page = new ucTagEditor;
        QObject::connect(page, &ucTagEditor::ShowMessage, [this](const QString& text, int severity) {
            messages.append({text, severity});
        });
        QObject::connect(page, &ucTagEditor::ShowCounter, [this](const QString& text) { counters << text; });
        page->Initialize();
        explorer.Create(&tree, folder(), nullptr);
        page->Create(&explorer);
        if (show) {
            page->resize(900, 600);
            page->show();
            QApplication::processEvents();
        }
        return *page;
    }
    void closePage()
    {
        if (!page)
            return;
        page->Terminate();
        delete page;
    }

    // Lists the folder as F5 does; the rows by file name.
    void listFolder()
    {
        page->RefreshList();
        ASSERT_GT(list().count(), 0);
    }
    ListView& list() const { return *page->list(); }
    QTreeWidgetItem* row(const QString& path) const { return list().findKey(path); }
    // Selects the rows and clicks the last one, as the user's clicks end.
    void click(const QStringList& paths)
    {
        list().clearSelection();
        QTreeWidgetItem* last = nullptr;
        for (const QString& path : paths) {
            last = row(path);
            EXPECT_NE(last, nullptr) << path.toStdString();
            if (last)
                last->setSelected(true);
        }
        if (last)
            list().setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
        page->lvwData_ItemClick(last);
    }
    // The user's click on the row where it shows, on the list's viewport; with Ctrl held it adds the row to the
    // selection.
    void clickRow(const QString& path, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* item = row(path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        const QRect shown = list().visualItemRect(item) & list().viewport()->rect();
        ASSERT_FALSE(shown.isEmpty()) << path.toStdString() << " is out of view";
        QTest::mouseClick(list().viewport(), Qt::LeftButton, modifiers, shown.center());
    }
    // A key pressed and released where the focus is.
    static void key(Qt::Key code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, code, modifiers);
    }
    // Text typed where the focus is.
    static void type(const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }
    // The user's click on the main toolbar's button of that key.
    void press(const char* key)
    {
        auto* toolbar = page->findChild<QToolBar*>("tbrMain");
        QWidget* button = toolbar->widgetForAction(action(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The next `views` batch views are answered with their Ok button.
    void pressOkInViews(int views)
    {
        for (int view = 0; view < views; ++view)
            prompt.dialogs.push_back([](QDialog& dialog) {
                dialog.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
                return dialog.result();
            });
    }
    // The page's own action of that name (the tag panel's field menu has names of its own).
    QAction* action(const char* key) const
    {
        for (QAction* found : page->findChildren<QAction*>(QLatin1String(key))) {
            QObject* owner = found;
            while (owner && owner != page->tagPanel())
                owner = owner->parent();
            if (!owner)
                return found;
        }
        return nullptr;
    }
    // Picks the entry of the page's format list.
    void chooseFormat(int index) { page->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->setCurrentIndex(index); }
    QLineEdit* field(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    QPair<QString, int> lastMessage() const { return messages.isEmpty() ? QPair<QString, int>() : messages.last(); }

    // The tag as the tag library reads it back.
    static std::shared_ptr<fennick::Tag> readBack(const QString& path, fennick::EID3TagConstants* type = nullptr)
    {
        fennick::FileHandler handler;
        handler.setFileName(QFile::encodeName(path).toStdString());
        const auto found = handler.ReadTag();
        if (type)
            *type = found;
        return handler.ID3v1xTag();
    }
    static std::vector<uint8_t> bytes(const QString& path) { return Mp3Fixture::read(path.toStdString()); }

    TempDir settings;
    TempDir music;
    ScriptedPrompt prompt;
    QTreeWidget tree;
    FolderExplorer explorer;
    QPointer<ucTagEditor> page;
    QList<QPair<QString, int>> messages;
    QStringList counters;
};
