// A stored in-app shortcut ("LocalKeyboardShortcuts_<name>"): whatever the
// text, it reads as a shortcut or as none, describes itself without a
// keymap, and writes back as it reads.

#include "FuzzCheck.h"

#include <Shortcut.h>

using LocalKeyboardShortcuts::Shortcut;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto shortcut = Shortcut::fromJsonText(text);
    if (!shortcut)
        return 0;
    PANEO_FUZZ_CHECK(!shortcut->description(nullptr).isEmpty());
    shortcut->modifiers();
    shortcut->key().evdevCode();
    PANEO_FUZZ_CHECK(Shortcut::fromJsonText(shortcut->toJsonText()) == shortcut);
    return 0;
}
