#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace paneo::platform {

// File names are bytes. Qt reads them as UTF-8 and turns each byte that is not
// into U+FFFD, which names another file or none. These keep such a byte as the
// lone surrogate U+DC80 + (byte - 0x80) instead, so that a name survives a
// QString (a command line, the instance socket) and opens the file it named.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView name);

// The name for people: each byte that was not UTF-8 shows as U+FFFD.
QString displayFileName(QStringView name);

} // namespace paneo::platform
