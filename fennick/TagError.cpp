/*
 * Keeps the details of one error and renders them either as a message box or as a single line.
 * CopyError() replaces all four values at once, and both outputs read whatever was stored last.
 */
#include "fennick/TagError.h"

#include "MessagePresenterHook.h"
#include "fennick/Error.h"
#include "fennick/Identities.h"

namespace fennick {

TagError::TagError() : m_source("<unknown>"), m_description("<unknown>"), m_number(-1), m_mode(Critical) {}

void TagError::Clear()
{
    m_source.clear();
    m_description.clear();
    m_number = 0;
    m_mode = Information;
}

bool TagError::CopyError(const Error* oErr)
{
    // A null error leaves the earlier contents untouched.
    if (!oErr)
        return false;
    Clear();
    m_description = oErr->Description;
    m_number = oErr->Number;
    m_source = oErr->Source;
    m_mode = Critical;
    return true;
}

void TagError::Show(const std::string& title) const
{
    MessageBoxRequest request;
    request.icon = m_mode == Exclamation || m_mode == Critical ? m_mode : Information;
    // After Clear() the number is 0 and its line is left out; a newly constructed object still
    // shows -1.
    if (m_number != 0)
        request.text = std::to_string(m_number) + "\r\n";
    request.text += m_source + "\r\n" + m_description;
    request.caption =
        title.empty() ? std::string(identities::AppTitle) : std::string(identities::FileDescription) + " : " + title;
    detail::presentMessage(request);
}

std::string TagError::Stream() const
{
    return std::to_string(m_number) + ", " + m_source + ", " + m_description;
}

} // namespace fennick
