#pragma once

#include "platform/HtmlDocument.h"

#include <QObject>
#include <QString>

// The page loader behind the version check: navigates to an address and gives the loaded page's
// elements and the domain it came from.
class PageSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void navigate(const QString& url) = 0;
    virtual bool busy() const = 0;
    // Abandons a page still loading.
    virtual void stop() = 0;
    virtual QList<HtmlElement> elementsInDocumentOrder() const = 0;
    // The host the page came from; "" when no page came from a web server.
    virtual QString domain() const = 0;

signals:
    void finished();
};
