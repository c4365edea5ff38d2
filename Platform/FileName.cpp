#include "FileName.h"

#include <QUtf8StringView>

namespace paneo::platform {

namespace {

constexpr char16_t firstKeptByte = 0xdc80;
constexpr char16_t lastKeptByte = 0xdcff;

// The length of the UTF-8 sequence a byte starts, 0 for a byte that starts none.
qsizetype sequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xe0) == 0xc0)
        return 2;
    if ((lead & 0xf0) == 0xe0)
        return 3;
    if ((lead & 0xf8) == 0xf0)
        return 4;
    return 0;
}

bool isKeptByte(QChar c)
{
    return c.unicode() >= firstKeptByte && c.unicode() <= lastKeptByte;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    if (QUtf8StringView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString name;
    qsizetype valid = 0; // start of the run of valid sequences not yet appended
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = sequenceLength(uchar(bytes[i]));
        if (length > 0 && i + length <= bytes.size() && QUtf8StringView(bytes.sliced(i, length)).isValidUtf8()) {
            i += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(valid, i - valid));
        name += QChar(char16_t(firstKeptByte + (uchar(bytes[i]) - 0x80)));
        valid = ++i;
    }
    return name + QString::fromUtf8(bytes.sliced(valid));
}

QByteArray encodeFileName(QStringView name)
{
    QByteArray bytes;
    qsizetype text = 0; // start of the text not yet appended
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isKeptByte(name[i]))
            continue;
        bytes += name.sliced(text, i - text).toUtf8();
        bytes += char(0x80 + (name[i].unicode() - firstKeptByte));
        text = i + 1;
    }
    return bytes + name.sliced(text).toUtf8();
}

QString displayFileName(QStringView name)
{
    QString shown = name.toString();
    for (QChar &c : shown) {
        if (isKeptByte(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

} // namespace paneo::platform
