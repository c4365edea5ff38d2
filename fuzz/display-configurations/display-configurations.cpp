// The stored displayConfiguration: the map of displays (read entry by entry)
// and each display's grid. Whatever decodes holds grids the steppers make and
// encodes back to itself.

#include "FuzzCheck.h"

#include "config/AppSettingsStream.h"
#include <screens/DisplayConfiguration.h>

using paneo::AppSettingsStream;
using paneo::DisplayConfiguration;

namespace {

void checkConfiguration(const QByteArray &bytes)
{
    const auto configuration = DisplayConfiguration::fromData(bytes);
    if (!configuration)
        return;
    PANEO_FUZZ_CHECK(configuration->columns >= DisplayConfiguration::minimumCells);
    PANEO_FUZZ_CHECK(configuration->columns <= DisplayConfiguration::maximumCells);
    PANEO_FUZZ_CHECK(configuration->rows >= DisplayConfiguration::minimumCells);
    PANEO_FUZZ_CHECK(configuration->rows <= DisplayConfiguration::maximumCells);
    PANEO_FUZZ_CHECK(configuration->gap >= 0 && configuration->gap <= DisplayConfiguration::maximumGap);
    PANEO_FUZZ_CHECK(configuration->stageManagerPadding >= 0);
    const auto encoded = configuration->encoded();
    PANEO_FUZZ_CHECK(encoded && DisplayConfiguration::fromData(*encoded) == configuration);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    checkConfiguration(bytes);
    bool complete = false;
    const auto map = AppSettingsStream::decodeDisplayConfigurations(QString::fromUtf8(bytes), &complete);
    PANEO_FUZZ_CHECK(map || !complete);
    if (map) {
        for (const QByteArray &entry : *map)
            checkConfiguration(entry);
    }
    return 0;
}
