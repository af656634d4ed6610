#include "widgets/TypedLengthLimit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

TypedLengthLimit::TypedLengthLimit(int limit, QLineEdit* box)
    : QValidator(box), m_box(box), m_limit(limit), m_ceiling(std::max<qsizetype>(limit, characters(box->text())))
{
    // After each change the text has passed: an over-long text, shortened, leaves less room than before.
    connect(box, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ceiling = std::max<qsizetype>(m_limit, characters(text)); });
    box->setValidator(this);
    box->installEventFilter(this);
}

void TypedLengthLimit::setLimit(int limit)
{
    m_limit = limit;
    m_ceiling = std::max<qsizetype>(limit, characters(m_box->text()));
}

qsizetype TypedLengthLimit::characters(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isLowSurrogate(); });
}

QValidator::State TypedLengthLimit::validate(QString& input, int&) const
{
    // The box takes back a refused edit only when it was typed, pasted, dropped or deleted; text the program
    // sets, an undo and a redo it keeps whatever the answer. Refused, such a text would leave the box marked as
    // holding bad text, and that box takes every later keystroke unchecked. So these are taken whole:
    // - text the program sets replaces the undo history, so it comes with no edit to undo;
    // - an undo leaves an edit to redo (an edit drops what could be redone before the box asks);
    // - a redo comes through the key this limit watches for.
    if (!m_box->isUndoAvailable() || m_box->isRedoAvailable() || m_redoing)
        return Acceptable;
    return characters(input) <= m_ceiling ? Acceptable : Invalid;
}

bool TypedLengthLimit::eventFilter(QObject* watched, QEvent* event)
{
    // A redo brings back an edit made while the limit may have been higher; nothing tells it from a typed edit
    // but the key.
    if (watched == m_box && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Redo) && !m_box->isReadOnly()) {
        const QScopedValueRollback redoing(m_redoing, true);
        m_box->redo();
        return true;
    }
    return QValidator::eventFilter(watched, event);
}
