#pragma once

#include "core/cError.h"
#include "shell/Homepage.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

class PageSource;
class QAction;
class QFrame;
class QLabel;
class QPushButton;

// The version check window: loads the version page while shown without being modal, then tells
// whether a newer version exists, with a link to the home page.
class frmInternetCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmInternetCheck(QWidget* parent = nullptr);
    ~frmInternetCheck() override;

    // The main window's "Check for a Newer Version..." command: the check of homePage +
    // "/software/twrversion.htm", then the window modally. The menu item, when given, is disabled
    // while the check runs.
    static void CheckForNewerVersion(QWidget* owner, const QString& homePage, QAction* menuItem = nullptr);
    // Cancels a running check and skips its result window, so that its owner can close (the main
    // window's close event).
    static void CancelRunning();

    void setOwnerForm(QWidget* theForm) { m_owner = theForm; }
    QString Version() const { return m_version; }
    void setVersion(const QString& version) { m_version = version; }
    QString URL() const { return m_url; }
    void setURL(const QString& url) { m_url = url; }
    QString BaseURL() const { return m_baseUrl; }
    void setBaseURL(const QString& url) { m_baseUrl = url; }
    // The page loader; the network one unless a test sets another before Load.
    void setPageSource(std::unique_ptr<PageSource> source);

    // Runs the check (shows the window without being modal while it waits).
    void Load();
    bool checking() const { return m_homepage.running(); }

    // True when the published version is newer than the running one (both "major.minor.revision").
    static bool IsNewerVersion(const QString& running, const QString& published);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Wide enough for the caption and the texts; the buttons keep to the right edge.
    void fitToTexts();
    int captionWidth() const;

    QLabel* lblInfo;
    QLabel* lblHomepage;
    QFrame* frmLine;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    QPointer<QWidget> m_owner;
    QString m_version;
    QString m_url;
    QString m_baseUrl;
    Homepage m_homepage;
    std::unique_ptr<PageSource> m_page;
    cError m_error;
    bool m_ownerClosing = false;
};
