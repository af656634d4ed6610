#pragma once

#include <QString>
#include <cstdint>
#include <fennick/TagFit.h>

// What the writes of a save stored otherwise than the fields held, over one file or several: the status names
// each field and what happened to it.
class TagFitReport {
public:
    // One file written with this fit.
    void add(const fennick::TagFit& fit);
    // Files whose tag was stored otherwise than given.
    int32_t files() const noexcept { return m_files; }
    bool changed() const noexcept { return m_files > 0; }
    // For example `Title (characters replaced by "?"), Comment (cut to 28 characters)`; empty when nothing changed.
    QString fields() const;

private:
    fennick::TagFit m_fit; // every file's changes together; a cut at the narrowest width seen
    int32_t m_files = 0;
};
