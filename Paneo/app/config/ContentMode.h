#pragma once

namespace paneo {

// What the main window shows; stored as its integer value.
enum class ContentMode {
    grid = 0,
    layouts = 1,
};

} // namespace paneo
