// The os-release file named in the feedback's system profile: the name taken
// from it is one short line of printable characters, and written back as a
// PRETTY_NAME in double quotes it reads the same.

#include "FuzzCheck.h"

#include "window/SystemProfile.h"

using paneo::SystemProfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = SystemProfile::distributionName(QByteArrayView(data, qsizetype(size)));
    PANEO_FUZZ_CHECK(name.size() <= SystemProfile::maximumValueLength);
    for (const char32_t c : name.toUcs4())
        PANEO_FUZZ_CHECK(QChar::isPrint(c));
    PANEO_FUZZ_CHECK(name == name.trimmed());

    QString quoted;
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\' || c == u'$' || c == u'`')
            quoted += u'\\';
        quoted += c;
    }
    const QByteArray written = "NAME=Other\nPRETTY_NAME=\"" + quoted.toUtf8() + "\"\n";
    PANEO_FUZZ_CHECK(SystemProfile::distributionName(written) == (name.isEmpty() ? QStringLiteral("Other") : name));
    return 0;
}
