#pragma once

#include "layouts/Layout.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace KeyboardShortcuts {
class Recorder;
}
namespace LocalKeyboardShortcuts {
class RecorderCocoa;
}

namespace paneo {

// The editor of one layout's two shortcuts, side by side: the global one,
// which works in every application, and the in-app one, which works while
// the main window has the keyboard. Each recorder stores its shortcut under
// the layout's shortcut name by itself; the view tells its owner every change.
class LayoutShortcutView : public QWidget
{
    Q_OBJECT

public:
    explicit LayoutShortcutView(QWidget *parent = nullptr);

    // Both are given the layout as it was configured and the new shortcut,
    // or none when the user cleared it.
    std::function<void(const Layout &, const std::optional<Layout::GlobalShortcut> &)> onUpdate;
    std::function<void(const Layout &, const std::optional<Layout::LocalShortcut> &)> onUpdateLocal;

    // Makes the two recorders for the layout; once per view.
    void configure(const Layout &layout);

    KeyboardShortcuts::Recorder *recorder() const { return m_recorder; }
    LocalKeyboardShortcuts::RecorderCocoa *localRecorder() const { return m_localRecorder; }

private:
    QWidget *m_shortcutContainer;
    QWidget *m_localShortcutContainer;
    KeyboardShortcuts::Recorder *m_recorder = nullptr;
    LocalKeyboardShortcuts::RecorderCocoa *m_localRecorder = nullptr;
};

} // namespace paneo
