#pragma once

#include "core/AppError.h"
#include "shell/IFrame.h"

// Throwing bodies for the IFrame members the host never reads, so a page overrides only what it answers.
class FrameNotImplementedDefaults : public IFrame {
public:
    QString AppDescription() const override { raiseNotImplemented(); }
    bool ShowInMenu() const override { raiseNotImplemented(); }
    QObject* AppMenu() const override { raiseNotImplemented(); }
    QString AppIconText() const override { raiseNotImplemented(); }
    QString BaseNodeKey() const override { raiseNotImplemented(); }
    void setBaseNodeKey(const QString&) override { raiseNotImplemented(); }
    QString BaseNodeText() const override { raiseNotImplemented(); }
    void setBaseNodeText(const QString&) override { raiseNotImplemented(); }
    QObject* AppToolbar() const override { raiseNotImplemented(); }
};
