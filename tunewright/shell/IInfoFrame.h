#pragma once

#include <QString>
#include <QtPlugin>

// What the information page receives from the host: the home page and one line per module.
class IInfoFrame {
public:
    virtual ~IInfoFrame() = default;
    // One line "title: version" per registered page.
    virtual void AddInformation(const QString& versionInfo) = 0;
    virtual QString HomePageURL() const = 0;
    virtual void setHomePageURL(const QString& url) = 0;
    virtual QString HomePageDescription() const = 0;
    virtual void setHomePageDescription(const QString& description) = 0;
};

Q_DECLARE_INTERFACE(IInfoFrame, "org.tunewright.IInfoFrame/1")
