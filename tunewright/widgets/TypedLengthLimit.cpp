#include "widgets/TypedLengthLimit.h"

#include <QLineEdit>
#include <algorithm>

TypedLengthLimit::TypedLengthLimit(int limit, QLineEdit* box)
    : QValidator(box), m_box(box), m_limit(limit), m_ceiling(std::max<qsizetype>(limit, characters(box->text())))
{
    // After each change the text has passed: an over-long text, shortened, leaves less room than before.
    connect(box, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ceiling = std::max<qsizetype>(m_limit, characters(text)); });
    box->setValidator(this);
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
    // sets, and an undo, it keeps whatever the answer. Refused, such a text would leave the box marked as
    // holding bad text, and that box takes every later keystroke unchecked. So these are taken whole:
    // - text the program sets replaces the undo history, so it comes with no edit to undo;
    // - an undo leaves an edit to redo, and brings back text the box held before.
    // An edit drops what could be redone before the box asks. A redo is an edit made before, and holds to the
    // limit as it did then: nothing it brings back is longer than the text it starts from, or the limit.
    if (!m_box->isUndoAvailable() || m_box->isRedoAvailable())
        return Acceptable;
    return characters(input) <= m_ceiling ? Acceptable : Invalid;
}
