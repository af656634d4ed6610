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

void TypedLengthLimit::allow(qsizetype length)
{
    m_ceiling = std::max(m_ceiling, length);
}

qsizetype TypedLengthLimit::characters(const QString& text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isLowSurrogate(); });
}

QValidator::State TypedLengthLimit::validate(QString& input, int&) const
{
    return characters(input) <= m_ceiling ? Acceptable : Invalid;
}
