#pragma once

#include "Mp3Fixture.h"
#include "RegistryScope.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "core/AppPaths.h"
#include "core/ChangeManager.h"
#include "core/IObserver.h"
#include "core/TagErrorPresenter.h"

#include <QComboBox>
#include <QStringList>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// Shares a list of tag formats under the change manager as the format editor page does.
struct FormatEditorStandIn : IObserver {
    void Update(const std::shared_ptr<ISubject>&) override {}
    QString Key() const override { return QStringLiteral("ucFormatEditor"); }
};

// A program folder, an in-memory registry, a change manager and the scripted prompt, and a folder tree
// of generated MP3 files.
class BatchFixture : public ::testing::Test {
protected:
    BatchFixture()
    {
        AppPaths::setProgramFolder(QString::fromStdString(programDir.path().string()));
        g_pChangeManager = std::make_unique<ChangeManager>();
        TagErrorPresenter::install();
    }
    ~BatchFixture() override
    {
        g_pChangeManager.reset();
        AppPaths::setProgramFolder(QString());
    }

    QString root() const { return QString::fromStdString(tree.path().string()); }
    std::string at(const std::string& name) const { return tree.file(name); }

    // A few frames, with an ID3v1 block when a tag is given.
    void mp3(const std::string& name, const Mp3Fixture::Id3v1* tag = nullptr)
    {
        std::filesystem::create_directories(std::filesystem::path(at(name)).parent_path());
        Mp3Fixture::Recipe recipe;
        recipe.frames = 2;
        if (tag) {
            recipe.withId3v1 = true;
            recipe.tag = *tag;
        }
        Mp3Fixture::write(at(name), recipe);
    }

    // Every row of a result list as "Result|Description|File-relative-to-the-tree".
    QStringList rows(const QTreeWidget* list) const
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            QString file = row->text(2);
            if (file.startsWith(root()))
                file = file.mid(root().size() + 1);
            texts << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + file;
        }
        return texts;
    }

    static void selectFormat(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }

    TempDir programDir;
    TempDir tree;
    RegistryScope registry;
    ScriptedPrompt prompt;
};
