// Replays a harness's corpus and the regression inputs kept beside it: every
// input that once found a fault, and a few ordinary ones, on every test run.

#include "FuzzCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void replay(const QString &folder)
{
    const QDir inputs(QStringLiteral(PANEO_FUZZ_INPUTS) + u'/' + folder);
    const QStringList names = inputs.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << "no inputs in " << inputs.path().toStdString();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(inputs.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
}

} // namespace

TEST(PANEO_FUZZ_SUITE, Corpus)
{
    replay(QStringLiteral("corpus"));
}

TEST(PANEO_FUZZ_SUITE, Regressions)
{
    replay(QStringLiteral("regressions"));
}
