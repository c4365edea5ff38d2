// A stored global shortcut ("KeyboardShortcuts_<name>"): whatever the text,
// it reads as a shortcut or as none, and a shortcut this library would grab
// names a real key with a modifier (F-keys aside).

#include "FuzzCheck.h"

#include <KeyboardShortcuts.h>

using KeyboardShortcuts::Refusal;
using KeyboardShortcuts::Shortcut;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto shortcut = Shortcut::fromJsonText(text);
    if (!shortcut)
        return 0;
    if (KeyboardShortcuts::validate(*shortcut) == Refusal::None) {
        const auto evdev = shortcut->key().evdevCode();
        PANEO_FUZZ_CHECK(evdev && *evdev + 8 <= 255);
        PANEO_FUZZ_CHECK(!shortcut->key().isModifier());
    }
    shortcut->description(nullptr);
    PANEO_FUZZ_CHECK(Shortcut::fromJsonText(shortcut->toJsonText()) == shortcut);
    return 0;
}
