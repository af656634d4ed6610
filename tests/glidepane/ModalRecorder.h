#pragma once

#include "glidepane/Modal.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <functional>

// Answers every modal window of the library at once and records it; installed for its lifetime.
struct ModalRecorder {
    struct Shown {
        QString objectName;
        QString title;
        QString text; // a message box's text
        Qt::TextFormat format = Qt::AutoText;
    };
    std::vector<Shown> shown;
    // Runs inside the dialog before it is answered (find children, click buttons).
    std::function<void(QDialog&)> inside;

    ModalRecorder()
    {
        GlidepaneLib::Modal::setRunner([this](QDialog& dialog) {
            Shown s{dialog.objectName(), dialog.windowTitle(), {}, Qt::AutoText};
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                s.text = box->text();
                s.format = box->textFormat();
            }
            shown.push_back(s);
            if (inside)
                inside(dialog);
            return int(QDialog::Accepted);
        });
    }
    ~ModalRecorder() { GlidepaneLib::Modal::setRunner({}); }
};
