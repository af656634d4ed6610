#pragma once

#include <QString>

// The program's own version information. The same texts are compiled into the binary as a version
// block (UTF-16: "VS_VERSION_INFO", then per key: key, zero, one padding unit, value, zero), so
// Common::GetFileVersion reads the program like any other file.
namespace AppVersion {

int Major();
int Minor();
int Revision();
QString FileVersion();     // "1.05.0001"
QString Comments();        // "Golden Release (Build 113)"
QString FileDescription(); // the application's title
QString ProductName();
QString LegalCopyright();
// "major.minor.revision"
QString VersionText();

} // namespace AppVersion
