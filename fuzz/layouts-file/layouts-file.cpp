// A layouts file from anywhere, checked as an import checks it: what is
// accepted fits its grid, has ids no two layouts share (in the UTF-8 the
// shortcuts are stored under, too) and writes back as it reads.

#include "FuzzCheck.h"

#include "layouts/LayoutImporterExporter.h"

#include <QSet>

using paneo::Layout;
using paneo::LayoutImporterExporter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    LayoutImporterExporter::ImportResult failure{};
    QString reason;
    const auto layouts = LayoutImporterExporter::parseLayouts(bytes, QStringLiteral("fuzz.paneo"), &failure, &reason);
    if (!layouts) {
        PANEO_FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    PANEO_FUZZ_CHECK(!layouts->isEmpty());
    QSet<QByteArray> storedIds;
    for (const Layout &layout : *layouts) {
        PANEO_FUZZ_CHECK(layout.gridError().isEmpty());
        storedIds.insert(layout.id.toUtf8());
    }
    PANEO_FUZZ_CHECK(storedIds.size() == layouts->size());

    QString error;
    const auto encoded = Layout::encodeList(*layouts, &error);
    PANEO_FUZZ_CHECK(encoded);
    if (encoded)
        PANEO_FUZZ_CHECK(Layout::decodeList(*encoded, &error) == layouts);
    return 0;
}
