// The stored layouts list as the settings file holds it: decoding never
// fails halfway, and what the store keeps of a list that decodes (the
// layouts whose grid a stepper makes) writes back to the same list.

#include "FuzzCheck.h"

#include "layouts/Layout.h"

using paneo::Layout;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto layouts = Layout::decodeList(bytes, &error);
    if (!layouts) {
        PANEO_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    QList<Layout> kept;
    for (const Layout &layout : *layouts) {
        layout.description();
        if (layout.gridError().isEmpty())
            kept.append(layout);
    }
    // Only a date JSON cannot hold fails to encode, and JSON holds none such.
    const auto encoded = Layout::encodeList(kept, &error);
    PANEO_FUZZ_CHECK(encoded);
    if (encoded)
        PANEO_FUZZ_CHECK(Layout::decodeList(*encoded, &error) == kept);
    return 0;
}
