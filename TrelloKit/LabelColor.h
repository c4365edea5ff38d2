#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace TrelloKit {

// The colours a board label can have, read and written as their names.
class LabelColor
{
public:
    enum Value {
        green, yellow, orange, red, purple, blue, sky, lime, pink, black,
        green_dark, yellow_dark, orange_dark, red_dark, purple_dark, blue_dark, sky_dark, lime_dark, pink_dark,
        black_dark,
        green_light, yellow_light, orange_light, red_light, purple_light, blue_light, sky_light, lime_light,
        pink_light, black_light,
    };

    constexpr LabelColor(Value value)
        : m_value(value)
    {
    }

    // None for any text that is not one of the thirty names.
    static std::optional<LabelColor> fromRawValue(const QString &rawValue);
    QString rawValue() const;
    Value value() const { return m_value; }

    friend bool operator==(LabelColor, LabelColor) = default;

private:
    Value m_value;
};

inline size_t qHash(LabelColor color, size_t seed = 0)
{
    return ::qHash(color.rawValue(), seed);
}

} // namespace TrelloKit
