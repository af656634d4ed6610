// cMPEGHeader on arbitrary contents from an arbitrary start position.
#include "FuzzFile.h"

#include "media/cMPEGHeader.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Integers are taken from the end of the input and the contents from its front. With 1000
    // bytes ending 01 00 00, the last 00 picks the ranged branch, and 0..1002 needs two more
    // bytes, 00 then 01, giving start 1.
    FuzzedDataProvider input(data, size);
    // Mostly positions inside the file, sometimes far outside it or negative.
    const int32_t start = input.ConsumeBool()
                              ? input.ConsumeIntegral<int32_t>()
                              : input.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(size) + 2);
    const auto contents = input.ConsumeRemainingBytes<uint8_t>();
    FuzzFile::write(contents.data(), contents.size());

    cMPEGHeader header;
    if (header.ReadHeader(QString::fromStdString(FuzzFile::path()), start)) {
        // The volatile sum keeps the compiler from dropping the getters' results, so each one is
        // really computed under the sanitizers.
        volatile qsizetype sink = header.Version().size() + header.Layer().size() + header.Mode().size() +
                                  header.Emphasis().size() + header.BitRate() + header.Frequency() + header.Duration() +
                                  header.AudioSize() + header.FrameSize() + header.NumFrames() + header.FileSize();
        (void)sink;
    }
    return 0;
}
