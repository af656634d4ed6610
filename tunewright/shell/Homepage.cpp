/*
 * Loads a page and picks a program name and version out of its elements. Create wraps load and
 * turns exceptions into a message box and false. While load waits in a local event loop, m_loop
 * points to it, which is how Cancel and running reach the wait.
 */
#include "shell/Homepage.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "shell/PageSource.h"

#include <QEventLoop>

void Homepage::Cancel()
{
    // The flag tells load why its loop ended, as quit alone looks the same as a finished page.
    m_cancel = true;
    if (m_loop)
        m_loop->quit();
}

bool Homepage::Create(PageSource& theBrowser, const QString& url)
{
    try {
        return load(theBrowser, url);
    } catch (...) {
        // The loop was a local of load and is gone by now, so the pointer must not outlive it.
        m_loop = nullptr;
        const AppError error = errorFrom(std::current_exception());
        messageBox(QStringLiteral("%1 - %2 - %3").arg(error.Number).arg(error.Source, error.Description),
                   PromptTypes::Icon::Critical);
        return false;
    }
}

bool Homepage::load(PageSource& page, const QString& url)
{
    m_lastError.clear();
    bool result = true;
    QEventLoop loop;
    QObject::connect(&page, &PageSource::finished, &loop, &QEventLoop::quit);
    m_loop = &loop;
    page.navigate(url);
    // An event loop rather than a polling one keeps the Cancel button live without spinning.
    while (page.busy()) {
        if (m_cancel) {
            m_loop = nullptr;
            m_lastError = QStringLiteral("Operation cancelled.");
            m_cancel = false;
            page.stop();
            return false;
        }
        // Returns on finished or on Cancel; the while condition and the flag are then tested
        // again.
        loop.exec();
    }
    m_loop = nullptr;

    const QList<HtmlElement> elements = page.elementsInDocumentOrder();
    const auto metaAt = [&elements](qsizetype position, const QString& name) {
        // Positions count from 0 among the children of the second element; a child with another
        // name there yields an empty string.
        if (elements.size() < 2 || elements[1].children.size() <= position)
            return QString();
        const HtmlNode& node = elements[1].children[position];
        return node.name == name ? node.content : QString();
    };
    m_programName = metaAt(1, QStringLiteral("Program"));
    m_version = metaAt(2, QStringLiteral("Version"));

    // Tested before the version, so a page without a domain reports the connection and not the
    // missing version.
    if (page.domain().isEmpty()) {
        result = false;
        m_lastError = QStringLiteral("Unable to connect to the internet.");
    } else if (m_version.isEmpty()) {
        result = false;
        m_lastError = QStringLiteral("Unable to retrieve version.");
    }
    return result;
}
