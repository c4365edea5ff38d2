#pragma once

#include <KeyboardShortcuts.h>
#include <ShortcutRecorder.h>
#include <functional>

namespace KeyboardShortcuts {

// Records the global shortcut of a name and stores it itself. Refuses keys
// without a modifier besides Shift (F-keys aside), shortcuts stored under another
// global name and combinations another application holds.
class Recorder : public LocalKeyboardShortcuts::ShortcutRecorder
{
    Q_OBJECT

public:
    using OnChange = std::function<void(const std::optional<Shortcut> &)>;

    explicit Recorder(const Name &name, OnChange onChange = {}, QWidget *parent = nullptr);

    Name shortcutName() const { return m_name; }
    // Also for the same name: shows what is stored now (after a reset, say).
    void setShortcutName(const Name &name);

protected:
    std::optional<Shortcut> storedShortcut() const override;
    bool store(const std::optional<Shortcut> &shortcut) override;
    std::optional<Refusal> refusal(const Shortcut &shortcut) override;
    void changed(const std::optional<Shortcut> &shortcut) override;

private:
    Name m_name;
    OnChange m_onChange;
};

} // namespace KeyboardShortcuts
