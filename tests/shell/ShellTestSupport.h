#pragma once

#include "TempDir.h"
#include "TestFiles.h"
#include "core/AppPaths.h"
#include "core/basUtilities.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QStringList>

// Points the program folder at a fresh temporary folder for one test.
class ProgramFolder {
public:
    ProgramFolder() { AppPaths::setProgramFolder(path()); }
    ~ProgramFolder() { AppPaths::setProgramFolder(QString()); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return QString::fromStdString(m_dir.path().string()); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

    QString read(const QString& name) const { return QString::fromUtf8(readAll(file(name))); }
    void write(const QString& name, const QString& text) const { writeFile(file(name), text.toUtf8()); }

private:
    TempDir m_dir;
};

// The error log's whole text.
inline QString errorLogText()
{
    return QString::fromUtf8(readAll(basUtilities::ErrorLogFile()));
}

// A settings document with one section per entry, written the way the program reads it.
inline QString settingsDocument(const QString& sections)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Sections>") + sections + QStringLiteral("</Sections>\n");
}

// The labels and check boxes shown under root whose text their place cuts in the font in use: a
// line narrower or lower than its text, a wrapping label lower than its wrapped text, or a label
// reaching out of its parent. Each as "name: text".
inline QStringList cutTexts(const QWidget& root)
{
    QStringList cut;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : room.width() >= metrics.horizontalAdvance(label->text()) &&
                                                  room.height() >= metrics.height();
        // Nor may its parent cut it.
        if (!fits || !label->parentWidget()->rect().contains(label->geometry()))
            cut << label->objectName() + QStringLiteral(": ") + label->text();
    }
    for (const QCheckBox* box : root.findChildren<QCheckBox*>())
        if (box->isVisibleTo(&root) && box->width() < box->sizeHint().width())
            cut << box->objectName() + QStringLiteral(": ") + box->text();
    return cut;
}

// The shown controls of root and of its group boxes that cover each other, wherever they stand, as
// "first / second"; and those that reach onto their frame's caption or line, as "control / frame of box".
inline QStringList overlappingControls(const QWidget& root)
{
    QList<const QWidget*> parents{&root};
    for (const QGroupBox* box : root.findChildren<QGroupBox*>())
        parents << box;
    QList<const QWidget*> shown;
    QStringList pairs;
    for (const QWidget* parent : parents) {
        for (const QObject* object : parent->children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            if (!child || child->isWindow() || !child->isVisibleTo(&root))
                continue;
            shown << child;
            // Inside a frame, the frame's caption and line stay clear.
            if (parent != &root && !parent->contentsRect().contains(child->geometry()))
                pairs << child->objectName() + QStringLiteral(" / frame of ") + parent->objectName();
        }
    }
    const auto placeOf = [&root](const QWidget* w) { return QRect(w->mapTo(&root, QPoint(0, 0)), w->size()); };
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            if (!shown[i]->isAncestorOf(shown[j]) && !shown[j]->isAncestorOf(shown[i]) &&
                placeOf(shown[i]).intersects(placeOf(shown[j])))
                pairs << shown[i]->objectName() + QStringLiteral(" / ") + shown[j]->objectName();
    return pairs;
}
