#pragma once

#include "core/AppError.h"
#include "shell/IFrame.h"

// Throwing bodies for the IFrame members the host never reads, so a page overrides only what it answers.
class FrameNotImplementedDefaults : public IFrame {
public:
    QString AppDescription() const override { raiseNotImplemented(QStringLiteral("IFrame::AppDescription")); }
    bool ShowInMenu() const override { raiseNotImplemented(QStringLiteral("IFrame::ShowInMenu")); }
    QObject* AppMenu() const override { raiseNotImplemented(QStringLiteral("IFrame::AppMenu")); }
    QString AppIconText() const override { raiseNotImplemented(QStringLiteral("IFrame::AppIconText")); }
    QString BaseNodeKey() const override { raiseNotImplemented(QStringLiteral("IFrame::BaseNodeKey")); }
    void setBaseNodeKey(const QString&) override { raiseNotImplemented(QStringLiteral("IFrame::BaseNodeKey")); }
    QString BaseNodeText() const override { raiseNotImplemented(QStringLiteral("IFrame::BaseNodeText")); }
    void setBaseNodeText(const QString&) override { raiseNotImplemented(QStringLiteral("IFrame::BaseNodeText")); }
    QObject* AppToolbar() const override { raiseNotImplemented(QStringLiteral("IFrame::AppToolbar")); }
};
