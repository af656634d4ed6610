#include "fennick/Tag.h"

#include "fennick/Genres.h"

namespace fennick {

Tag::Tag() = default;
Tag::~Tag() = default;

std::shared_ptr<Genres> Tag::GenreList() const
{
    // Made on first use: a list reader of ten thousand files must not build ten thousand lists.
    if (!m_genreList)
        m_genreList = std::make_shared<Genres>();
    return m_genreList;
}

} // namespace fennick
