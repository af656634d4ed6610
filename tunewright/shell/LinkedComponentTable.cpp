/*
 * Answers version and file for a component id: find matches the id, takes the version the library
 * reports and hands an address inside it to libraryPath, where the dynamic loader names the file.
 * Three components are compiled in only where their header exists at build time; without it their
 * ids fall through to the empty answer, as unknown ids do.
 */
#include "shell/LinkedComponentTable.h"

#include "platform/HtmlDocument.h"

#include <QFileDialog>
#include <QLibraryInfo>
#include <QtGlobal>
#include <pugixml.hpp>

#include <dlfcn.h>

#if __has_include(<fennick/ComponentInfo.h>)
#include <fennick/ComponentInfo.h>
#define TW_HAVE_FENNICK 1
#endif
#if __has_include(<cordwell/ComponentInfo.h>)
#include <cordwell/ComponentInfo.h>
#define TW_HAVE_CORDWELL 1
#endif
#if __has_include(<glidepane/ComponentInfo.h>)
#include <glidepane/ComponentInfo.h>
#define TW_HAVE_GLIDEPANE 1
#endif

namespace {

ComponentFacts linked(const QString& version, const void* address)
{
    return ComponentFacts{true, version, LinkedComponentTable::libraryPath(address)};
}

} // namespace

QString LinkedComponentTable::libraryPath(const void* address)
{
    Dl_info info{};
    // dladdr returns 0 when no loaded object holds the address. For code linked statically it
    // names the program's own file.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

ComponentFacts LinkedComponentTable::find(const QString& id) const
{
#ifdef TW_HAVE_FENNICK
    if (id == QLatin1String("Fennick.FileHandler"))
        return linked(QString::fromUtf8(fennick_component_info()->version),
                      reinterpret_cast<const void*>(&fennick_component_info));
#endif
#ifdef TW_HAVE_CORDWELL
    if (id == QLatin1String("Cordwell.API"))
        return linked(QString::fromUtf8(cordwell_component_info()->version),
                      reinterpret_cast<const void*>(&cordwell_component_info));
#endif
#ifdef TW_HAVE_GLIDEPANE
    if (id == QLatin1String("GlidepaneLib.Glidepane"))
        return linked(QString::fromUtf8(glidepane_component_info()->version),
                      reinterpret_cast<const void*>(&glidepane_component_info));
#endif
    // The tag editor window still asks for the scripting runtime, whose work Qt Core does here.
    if (id == QLatin1String("QtCore") || id == QLatin1String("Scripting.FileSystemObject"))
        return linked(QString::fromLatin1(qVersion()), reinterpret_cast<const void*>(&qVersion));
    if (id == QLatin1String("QtWidgets.QFileDialog"))
        return linked(QLibraryInfo::version().toString(), &QFileDialog::staticMetaObject);
    // The version macro packs its parts into one number: 1140 gives 1140 / 1000 = 1 and 1140 %
    // 1000 / 10 = 14, so "1.14".
    if (id == QLatin1String("pugixml"))
        return linked(QStringLiteral("%1.%2").arg(PUGIXML_VERSION / 1000).arg(PUGIXML_VERSION % 1000 / 10),
                      reinterpret_cast<const void*>(&pugi::get_memory_allocation_function));
    if (id == QLatin1String("libxml2"))
        return linked(HtmlDocument::parserVersion(), HtmlDocument::parserAddress());
    return {};
}
