// The tag-format document and the property bag on arbitrary input: a document text read through
// LoadFromXML, then written again and read back; the raw bytes as a bag and as a format's saved state.
#include "core/AppError.h"
#include "core/PropertyBag.h"
#include "formats/FEDSettings.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

namespace {

// What a bag reads it writes again unchanged; false where the bag refuses the contents.
bool bagReadsBack(const QByteArray& bytes)
{
    try {
        PropertyBag bag;
        bag.setContents(bytes);
        PropertyBag copy;
        copy.setContents(bag.Contents());
        if (copy.Contents() != bag.Contents())
            std::abort();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

// False where the bytes are refused as a format's saved state.
bool formatStateLoads(const QByteArray& bytes)
{
    try {
        TagFormat format;
        format.Load(bytes);
        (void)format.Serialize();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Refusing unreadable contents is an expected answer; the document reader still gets the bytes.
    (void)bagReadsBack(bytes);
    (void)formatStateLoads(bytes);

    FEDSettings document;
    try {
        if (!document.LoadFromXML(QString::fromUtf8(bytes)))
            return 0;
    } catch (const AppError&) {
        return 0; // a refused document, as expected
    }
    // Every format read is written into a new document and reads back the same.
    const std::shared_ptr<TagFormats> read = document.tagFormats();
    FEDSettings written;
    written.setName(QStringLiteral("ucFormatEditor"));
    written.setTitle(QStringLiteral("Format Editor"));
    written.Initialize();
    for (const auto& format : *read)
        written.AddTagFormat(format->Serialize(), *format);
    FEDSettings again;
    if (!again.LoadFromXML(written.XML()) || again.tagFormats()->Count() != read->Count())
        std::abort();
    for (int32_t n = 1; n <= read->Count(); ++n)
        if (again.tagFormats()->Item(n)->Serialize() != read->Item(n)->Serialize())
            std::abort();
    return 0;
}
