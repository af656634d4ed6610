#pragma once

#include "core/cError.h"

#include <QString>
#include <memory>

namespace fennick {
class Tag;
}
class TagFormat;

// Builds a file name from a tag by a tag format, and renames a file to it within its folder.
// Failures never reach the caller: the results say so and LastError keeps the reason.
class BatchTag2File {
public:
    // Keeps both for the following calls (shared, not copied).
    void Initialize(std::shared_ptr<const fennick::Tag> tag, std::shared_ptr<const TagFormat> format);
    // The new name without folder and extension; "" on failure. A missing field fails with the
    // source "Tag check" and Mode 1.
    QString FileName();
    // Renames the file within its folder to FileName, "." and its old extension, never over another
    // file nor a read-only file. True with the new path; false with an empty path and LastError set.
    // newPath may be the caller's path variable itself. `checked`: the caller has just looked at the file
    // (RunFile), so whether it is there and may change is not asked again.
    bool RenameFile(const QString& fileName, QString& newPath, bool checked = false);
    // What RenameFile checks before it renames (the file, its new name, the read-only attribute), so a caller
    // can refuse before it asks the user. False with LastError set as RenameFile would set it.
    bool CanRename(const QString& fileName);
    const cError& LastError() const noexcept { return m_lastError; }

private:
    QString buildName(int32_t& mode) const;
    // The path RenameFile renames to; raises with `mode` set where it refuses.
    QString checkedTarget(const QString& fileName, int32_t& mode, bool checked = false);

    std::shared_ptr<const fennick::Tag> m_tag;
    std::shared_ptr<const TagFormat> m_format;
    cError m_lastError;
};
