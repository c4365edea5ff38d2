#include "drawing/Color.h"

#include "UiLog.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

namespace {

[[noreturn]] void unparseable()
{
    Log::error(lcUi, u"Unable to parse color?"_s);
    qFatal("Unable to parse color?");
}

} // namespace

QColor colorFromHex(const QString &hex, qreal alpha)
{
    QString digits = hex;
    if (digits.startsWith(u"0x"_s))
        digits.remove(u"0x"_s);
    else if (digits.startsWith(u'#'))
        digits.remove(u'#');
    else
        unparseable();

    // By hand: a pattern here would be the start's only one, compiled and JIT-compiled for this alone.
    const auto isHexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    };
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        unparseable();

    // Values from 2^63 on are refused, as a signed 64-bit number cannot hold them.
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok || value >= (1ULL << 63))
        qFatal("Colour value out of range: %s", qUtf8Printable(hex));

    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.f, float((value >> 8) & 0xFF) / 255.f,
                            float(value & 0xFF) / 255.f, float(alpha));
}

} // namespace paneo::ui
