// XMLIniFile.Initialize on an arbitrary document, then reads and one write.
#include "FuzzFile.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"

#include <QCoreApplication>
#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // Failed lookups are logged beside the settings: keep that in the private folder.
    AppPaths::setProgramFolder(QString::fromStdString(FuzzFile::folder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The log of failed lookups would otherwise grow by a line or two for every input.
    QFile::remove(basUtilities::ErrorLogFile());
    FuzzedDataProvider input(data, size);
    const QString section = QString::fromStdString(input.ConsumeRandomLengthString(32));
    const QString key = QString::fromStdString(input.ConsumeRandomLengthString(32));
    const auto document = input.ConsumeRemainingBytes<uint8_t>();
    FuzzFile::write(document.data(), document.size());

    XMLIniFile settings;
    try {
        if (!settings.Initialize(QString::fromStdString(FuzzFile::path())))
            return 0;
    } catch (const AppError&) {
        return 0;
    }
    try {
        bool failed = false;
        (void)settings.getSectionValue(section, key, QStringLiteral("default"), &failed);
        settings.setSection(section);
        (void)settings.getValue(key, QString(), &failed);
        (void)settings.Value(key);
        (void)settings.XML();
        (void)settings.writeSectionValue(section, key, QStringLiteral("value"));
        (void)settings.getSectionValue(section, key, QString());
    } catch (const AppError&) {
        return 0; // refusing a bad name or document is the expected answer
    }
    return 0;
}
