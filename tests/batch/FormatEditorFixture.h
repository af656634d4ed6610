#pragma once

#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "batch/ucFormatEditor.h"
#include "core/AppPaths.h"
#include "core/ChangeManager.h"
#include "core/basUtilities.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

// A format editor page over its own program folder, with a change manager and the scripted prompt.
class FormatEditorFixture : public ::testing::Test {
protected:
    FormatEditorFixture()
    {
        AppPaths::setProgramFolder(folder());
        g_pChangeManager = std::make_unique<ChangeManager>();
    }
    ~FormatEditorFixture() override
    {
        page.reset();
        g_pChangeManager.reset();
        AppPaths::setProgramFolder(QString());
    }
    void TearDown() override { EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join('\n').toStdString(); }

    QString folder() const { return QString::fromStdString(dir.path().string()); }
    QString settingsFile() const { return folder() + QStringLiteral("/Settings_ucFormatEditor.xml"); }
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Makes the page (its settings load now) and records its status texts from then on.
    ucFormatEditor& open()
    {
        page = std::make_unique<ucFormatEditor>();
        messages = std::make_unique<QSignalSpy>(page.get(), &ucFormatEditor::ShowMessage);
        return *page;
    }
    // Ends the page as the host does, then drops it.
    void close()
    {
        if (page)
            page->Terminate();
        messages.reset();
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_pChangeManager = std::make_unique<ChangeManager>();
    }
    // Opens the page on what is stored, with the error log emptied first: it shows `expected` and asks nothing.
    // Returns what the opening logged.
    QString openQuietly(const QStringList& expected)
    {
        QFile::remove(basUtilities::ErrorLogFile());
        prompt.requests.clear();
        EXPECT_TRUE(open().tagFormats());
        EXPECT_EQ(rows(), expected);
        EXPECT_TRUE(prompt.requests.empty());
        return QString::fromUtf8(read(basUtilities::ErrorLogFile()));
    }
    // Opens the page on a stored document that does not load in full, with the error log emptied first: it shows
    // `expected`, and one message names the document and the name it was kept under, which holds `bytes`. Returns
    // what the opening logged.
    QString openKeptAside(const QStringList& expected, const QByteArray& bytes)
    {
        QFile::remove(basUtilities::ErrorLogFile());
        prompt.requests.clear();
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        EXPECT_TRUE(open().tagFormats());
        EXPECT_EQ(rows(), expected);
        const QStringList kept = keptAside();
        EXPECT_EQ(kept.size(), 1);
        EXPECT_EQ(read(kept.value(0)), bytes);
        EXPECT_FALSE(QFile::exists(settingsFile())) << "kept aside before anything is written in its place";
        EXPECT_EQ(prompt.requests.size(), 1u);
        if (!prompt.requests.empty() && !kept.isEmpty()) {
            EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("'") + settingsFile() + QStringLiteral("'")));
            EXPECT_TRUE(
                prompt.requests[0].text.contains(QStringLiteral("It is kept as '") + kept[0] + QStringLiteral("'")))
                << prompt.requests[0].text.toStdString();
        }
        prompt.requests.clear();
        return QString::fromUtf8(read(basUtilities::ErrorLogFile()));
    }
    // The settings files kept aside, by their full names.
    QStringList keptAside() const
    {
        QStringList names;
        for (const QString& name : QDir(folder()).entryList({QStringLiteral("Settings_ucFormatEditor.xml.broken-*")}))
            names << folder() + QLatin1Char('/') + name;
        return names;
    }
    // Takes the kept files away, as a user who looked at them might.
    void removeKeptAside() const
    {
        for (const QString& name : keptAside())
            QFile::remove(name);
    }
    // The page works: a new format joins the list without a question. Then the page ends and writes.
    void addFormatAndClose()
    {
        click("tbrNew");
        EXPECT_TRUE(prompt.requests.empty());
        close();
    }

    template <class T> T* child(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }
    QAction* button(const char* key) const
    {
        return child<QToolBar>("tbrMain")->findChild<QAction*>(QString::fromLatin1(key));
    }
    QPushButton* toggle(const char* name) const { return child<QPushButton>(name); }
    QComboBox* delimiter(int index) const
    {
        return page->findChild<QComboBox*>(QStringLiteral("cmbDelimiter_%1").arg(index));
    }
    QStringList rows() const
    {
        QStringList texts;
        auto* list = child<QListWidget>("lstTagFormats");
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    int selectedRow() const
    {
        auto* list = child<QListWidget>("lstTagFormats");
        return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    }
    QString formatString() const { return child<QLineEdit>("txtFormatString")->text(); }
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& call : *messages)
            texts << call.at(0).toString();
        return texts;
    }
    void click(const char* key) { page->tbrMain_ButtonClick(QString::fromLatin1(key)); }
    // The user's click on the toolbar button of that key.
    void pressToolbar(const char* key)
    {
        QWidget* widget = child<QToolBar>("tbrMain")->widgetForAction(button(key));
        ASSERT_NE(widget, nullptr) << key;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // The user's click on a row of the list.
    void clickRow(int row)
    {
        auto* list = child<QListWidget>("lstTagFormats");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void selectRow(int row) { child<QListWidget>("lstTagFormats")->setCurrentRow(row); }
    // The texts of the error boxes shown.
    QStringList errorBoxes() const
    {
        QStringList texts;
        for (const PromptRequest& request : prompt.requests)
            if (request.icon == PromptTypes::Icon::Critical)
                texts << request.text;
        return texts;
    }

    TempDir dir;
    ScriptedPrompt prompt;
    std::unique_ptr<ucFormatEditor> page;
    std::unique_ptr<QSignalSpy> messages;
};
