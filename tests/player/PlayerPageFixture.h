#pragma once

#include "Mp3Fixture.h"
#include "ScriptedLink.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "ToolbarClick.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/ChangeManager.h"
#include "core/GenericService.h"
#include "core/IServicePublisher.h"
#include "core/ServiceManager.h"
#include "player/ucPlayer.h"
#include "player/ucPlaylistEditor.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeWidgetItem>
#include <QUrl>
#include <cordwell/API.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <platform/MemoryMixer.h>
#include <utility>
#include <vector>

// Bounded wait that lets the page's timer run meanwhile.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The tag editor's side of the player's services: records each call as "<id> <path>".
class RecordingPublisher : public IServicePublisher {
public:
    void CallService(const std::shared_ptr<IService>& theService) override
    {
        calls << QString::number(theService->ID()) + QLatin1Char(' ') + theService->Parameter().toString();
    }
    QString Key() const override { return QStringLiteral("ucTagEditor"); }

    QStringList calls;
};

// A player page over the scripted link, with the program-wide change and service managers, a memory
// mixer, the scripted prompt and a temporary program folder for settings and the error log.
class PlayerPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPaths::setProgramFolder(folder());
        Mixer::setInstance(&mixer);
        g_pChangeManager = std::make_unique<ChangeManager>();
        Mp3Fixture::write(dir.file("player"), std::vector<uint8_t>{0x7F, 'E', 'L', 'F'});
        link->program = path("player");
        api = std::make_unique<cordwell::API>(link);
        makePage();
    }

    // A fresh service manager with the tag editor's four services: callers stay registered for good.
    void publishServices()
    {
        g_pServiceManager = std::make_unique<ServiceManager>();
        const struct {
            int id;
            const char* name;
            bool implemented;
        } services[] = {
            {1, "Edit MP3-Tag", true}, {2, "Play File", false}, {3, "Stop File", false}, {4, "Pause File", false}};
        for (const auto& s : services) {
            auto service = std::make_shared<GenericService>();
            service->setID(s.id);
            service->setName(QLatin1String(s.name));
            service->setPublisherKey(publisher.Key());
            service->setHasImplementation(s.implemented);
            g_pServiceManager->AttachService(&publisher, service);
        }
    }

    void TearDown() override
    {
        if (playlist)
            playlist->Terminate();
        playlist.reset();
        page.reset();
        g_pServiceManager.reset();
        g_pChangeManager.reset();
        Mixer::setInstance(nullptr);
        AppPaths::setProgramFolder(QString());
    }

    void makePage()
    {
        page.reset();
        publishServices();
        page = std::make_unique<ucPlayer>(nullptr, api.get());
        QObject::connect(page.get(), &ucPlayer::ShowMessage,
                         [this](const QString& text, int severity) { messages.emplace_back(text, severity); });
    }

    // The one-time set-up as the main window runs it, then the publisher's services are offered.
    void setUpPage()
    {
        page->Initialize();
        g_pServiceManager->Notify();
    }

    QString folder() const { return QString::fromStdString(dir.path().string()); }
    QString path(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

    QString song(const std::string& name, const Mp3Fixture::Id3v1* tag = nullptr, int frames = 40)
    {
        Mp3Fixture::Recipe recipe;
        recipe.frames = frames;
        if (tag) {
            recipe.withId3v1 = true;
            recipe.tag = *tag;
        }
        Mp3Fixture::write(dir.file(name), recipe);
        return path(name);
    }

    // Makes the file the current audio file as the program's other pages do, which the player page follows: the
    // playlist editor opens a playlist that holds it, and the user double-clicks its row.
    void choose(const QString& file)
    {
        if (!playlist) {
            playlist = std::make_unique<ucPlaylistEditor>();
            playlist->resize(600, 400);
            playlist->show();
        }
        const QString list = path("chosen.m3u");
        writeFile(list, QFile::encodeName(file) + "\r\n");
        prompt.files.push_back(list);
        ASSERT_TRUE(clickToolbarButton(*playlist, "tbrOpen"));
        auto* rows = playlist->findChild<ListView*>(QStringLiteral("lvwPlaylist"));
        ASSERT_EQ(rows->count(), 1);
        // The first click of the two chooses the row, the second opens it.
        const QPoint row = rows->visualItemRect(rows->item(1)).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, row);
    }

    // Drops the files as a file manager's Shift+drag does, which proposes a move; answers the drop's action.
    Qt::DropAction drop(const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // As a desktop drag does: the page is entered before anything is dropped on it.
        QDragEnterEvent enter(QPoint(10, 10), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(page.get(), &enter);
        QDropEvent event(QPointF(10, 10), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(page.get(), &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }

    QString text(const char* name) const
    {
        if (auto* label = page->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        return page->findChild<QLineEdit*>(QLatin1String(name))->text();
    }

    // The link's messages since the last look.
    std::vector<std::string> takeWire()
    {
        std::vector<std::string> taken;
        taken.swap(link->wire);
        return taken;
    }

    TempDir dir;
    MemoryMixer mixer;
    ScriptedPrompt prompt;
    RecordingPublisher publisher;
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    std::unique_ptr<cordwell::API> api;
    std::unique_ptr<ucPlayer> page;
    std::unique_ptr<ucPlaylistEditor> playlist;
    std::vector<std::pair<QString, int>> messages;
};
