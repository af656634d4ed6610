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
    // Text the program sets replaces the box's undo history, so it comes with no edit to undo; what is typed,
    // pasted or dropped always does. The program's text is taken whole: refused, it would leave the box marked
    // as holding bad text, and such a box takes every later keystroke unchecked.
    if (!m_box->isUndoAvailable())
        return Acceptable;
    return characters(input) <= m_ceiling ? Acceptable : Invalid;
}
