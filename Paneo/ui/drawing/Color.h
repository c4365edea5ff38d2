#pragma once

#include <QColor>
#include <QString>

namespace paneo::ui {

// A colour from hexadecimal text after the prefix "0x" or "#" (every
// occurrence of the prefix is dropped): the number's lowest 24 bits are
// red, green and blue. "#1234" is red 0, green 0x12, blue 0x34; "#aabbccdd"
// drops "aa". Any other text is a programming error and stops the program.
QColor colorFromHex(const QString &hex, qreal alpha = 1.0);

} // namespace paneo::ui
