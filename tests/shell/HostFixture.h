/*
 * Sets up the widgets a module host works on and the pages it is to manage, so that a test can
 * drive the real host without the whole program. A test adds pages first, then calls makeHost,
 * then passes controls to the host's load. The pages share one log, which shows the order of calls
 * across pages. The accessors look widgets up by object name on each call, so the widget must
 * already have been created when one is used.
 */
#pragma once

#include "ScriptedPrompt.h"
#include "TestPages.h"
#include "browse/FolderExplorer.h"
#include "core/ServiceManager.h"
#include "shell/KeyedTree.h"
#include "shell/ModuleHost.h"

#include <glidepane/Glidepane.h>

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// The main window's parts the host works on, in a plain shown window, with the shipped control order
// stood in by test pages.
class HostFixture : public ::testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    // Builds the host over the parts; pages come from addShippedPages or the test.
    void makeHost();
    // ucPlaylistEditor, ucPlayer, aucMP3Collector, ucFormatEditor, lucCDMastering, Batch, ucTagEditor,
    // ucAppInfo, ucPlain, in this control order.
    void addShippedPages();
    // The control name and the page key are separate on purpose, since tests need a control whose
    // name differs from its key. The window owns the page; controls only lists it, in the order of
    // the addPage calls.
    template <typename Page>
    Page* addPage(const QString& controlName, const QString& key, const QString& title, const QString& version)
    {
        auto* page = new Page(key, title, version, &log);
        page->setObjectName(controlName);
        page->setParent(&window);
        controls.append(page);
        return page;
    }

    QLabel* panel1() const { return statusBar->findChild<QLabel*>(QStringLiteral("MSGText")); }
    QString panel1Icon() const
    {
        // A label without the property yields an empty string, which tests read as no icon.
        return statusBar->findChild<QLabel*>(QStringLiteral("MSGIcon"))->property("imageKey").toString();
    }
    QLabel* panel2() const { return statusBar->findChild<QLabel*>(QStringLiteral("DATA_GIVEN")); }
    QTimer* messageTimer() const { return host->findChild<QTimer*>(QStringLiteral("tmrMessage")); }
    QPushButton* cancelButton() const { return statusBar->findChild<QPushButton*>(QStringLiteral("cmdCancel")); }
    QProgressBar* progressBar() const { return statusBar->findChild<QProgressBar*>(QStringLiteral("pgbStatus")); }
    QStringList windowMenuCaptions() const;
    QStringList nodeTexts(QTreeWidgetItem* parent) const;

    ScriptedPrompt prompt;
    // Declared before window, so pages still below the window are destroyed before the log they
    // were given a pointer to.
    QStringList log;
    QWidget window;
    KeyedTree* moduleTree = nullptr;
    QTreeWidget* folderTree = nullptr;
    GlidepaneLib::Glidepane* pageArea = nullptr;
    QWidget* rightPanel = nullptr;
    QStatusBar* statusBar = nullptr;
    QMenu* windowMenu = nullptr;
    QAction* noWindowItem = nullptr;
    QMenu* serviceMenu = nullptr;
    QAction* noServiceItem = nullptr;
    ServiceManager services;
    FolderExplorer explorer;
    // Declared after window, services and explorer, so it is destroyed before them.
    std::unique_ptr<ModuleHost> host;
    QList<QWidget*> controls;

    TestPage* playlistEditor = nullptr;
    TestPage* player = nullptr;
    TestPage* collector = nullptr;
    TestPage* formatEditor = nullptr;
    TestPage* cdMastering = nullptr;
    BatchPage* batch = nullptr;
    CancelPage* tagEditor = nullptr;
    InfoPage* appInfo = nullptr;
    QWidget* plain = nullptr;
};
