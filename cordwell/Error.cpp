/*
 * Carries an error's number, source and description, with a ready-made text for what().
 */
#include "cordwell/Error.h"

#include <utility>

namespace cordwell {

// The text is joined from the members, as the parameters are already moved from; m_what must
// therefore be declared after them.
Error::Error(std::int32_t number, QString source, QString description)
    : Number(number), Source(std::move(source)), Description(std::move(description)),
      m_what((Source + QStringLiteral(": ") + Description).toStdString())
{
}

Error::~Error() = default;

const char* Error::what() const noexcept
{
    return m_what.c_str();
}

} // namespace cordwell
