#pragma once

#include "Shortcut.h"

#include <QString>
#include <optional>

namespace LocalKeyboardShortcuts {

// The storage name of one in-app shortcut, with what reset() puts back.
struct Name
{
    explicit Name(QString name, std::optional<Shortcut> defaultValue = std::nullopt)
        : rawValue(std::move(name))
        , defaultShortcut(std::move(defaultValue))
    {
    }

    // The stored shortcut of this name.
    std::optional<Shortcut> shortcut() const;

    friend bool operator==(const Name &, const Name &) = default;

    QString rawValue;
    std::optional<Shortcut> defaultShortcut;
};

size_t qHash(const Name &name, size_t seed = 0) noexcept;

} // namespace LocalKeyboardShortcuts
