// A monitor's EDID as the server hands it on: parsed fields stay within
// their descriptors, and every display gets an id of the fixed form.

#include "FuzzCheck.h"

#include <x11/Edid.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto edid = paneo::x11::Edid::parse(bytes)) {
        PANEO_FUZZ_CHECK(edid->vendor.size() == 3);
        PANEO_FUZZ_CHECK(edid->name.size() <= 13);
        PANEO_FUZZ_CHECK(edid->serialText.size() <= 13);
    }
    const QString uuid = paneo::x11::displayUuid(bytes, QStringLiteral("HDMI-1"), QStringLiteral("HDMI-1"));
    PANEO_FUZZ_CHECK(uuid.size() == 36 && uuid == uuid.toUpper());
    return 0;
}
