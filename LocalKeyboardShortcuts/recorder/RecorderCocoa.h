#pragma once

#include "ShortcutRecorder.h"

#include <Name.h>
#include <functional>

namespace LocalKeyboardShortcuts {

// Records the in-app shortcut of a name and stores it itself; a shortcut stored
// under any name (this one included) is refused with a warning.
class RecorderCocoa : public ShortcutRecorder
{
    Q_OBJECT

public:
    using OnChange = std::function<void(const std::optional<Shortcut> &)>;

    RecorderCocoa(const Name &name, OnChange onChange, QWidget *parent = nullptr);

    Name shortcutName() const { return m_name; }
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

} // namespace LocalKeyboardShortcuts
