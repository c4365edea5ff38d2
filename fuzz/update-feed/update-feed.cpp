// The update feed from the network: an update it offers is newer than the
// running version, in an allowed channel, and carries a package only with a
// checksum to verify it.

#include "FuzzCheck.h"

#include "updates/UpdateFeed.h"

using namespace paneo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVersionNumber current(1, 2, 0);
    const QSet<QString> allowed{QStringLiteral("beta")};
    const UpdateFeed::Result result = UpdateFeed::bestUpdate(body, current, allowed);
    PANEO_FUZZ_CHECK(result.valid || !result.update);
    if (!result.update)
        return 0;
    PANEO_FUZZ_CHECK(result.update->version > current);
    PANEO_FUZZ_CHECK(result.update->channel.isEmpty() || allowed.contains(result.update->channel));
    PANEO_FUZZ_CHECK(result.update->downloadUrl.isEmpty() || result.update->sha256.size() == 64);
    return 0;
}
