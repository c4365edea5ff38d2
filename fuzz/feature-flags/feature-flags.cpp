// A stored feature-flag record: any number in "state" is range-checked before
// it becomes an integer, and a record that reads writes back as it reads.

#include "FuzzCheck.h"

#include <FeatureStore.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto attributes = FeatureAttributes::fromJson(json);
    if (attributes) {
        const auto again = FeatureAttributes::fromJson(attributes->toJson());
        PANEO_FUZZ_CHECK(again && again->state == attributes->state && again->defaultValue == attributes->defaultValue);
    }
    return 0;
}
