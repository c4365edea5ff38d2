#pragma once

#include <LocalEventMonitor.h>
#include <QLineEdit>
#include <Shortcut.h>
#include <optional>

namespace LocalKeyboardShortcuts {

// The texts a recorder shows.
struct Strings
{
    QString shortcutIsInUseTitle;
    QString shortcutIsInUseMessage;
    QString placeholderRecordMode;
    QString placeholderNormalMode;
};

// A field that shows a stored shortcut and, while it has keyboard focus, records
// the next key combination in its place, showing the record-mode placeholder
// meanwhile. Keys pressed while recording go to the
// recorder alone: no application shortcut fires and no text is typed. Escape ends
// recording, Tab moves on, Backspace or Delete remove the shortcut, and a click
// more than 3 px outside the field ends recording. Subclasses say where the
// shortcut is stored and which ones are refused.
class ShortcutRecorder : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 130;

    ~ShortcutRecorder() override;

    std::optional<Strings> stringsConfig() const { return m_strings; }
    void setStringsConfig(const std::optional<Strings> &strings);

    bool isRecording() const { return m_monitor.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    struct Refusal {
        QString title;
        QString message;
    };

    explicit ShortcutRecorder(QWidget *parent);

    virtual std::optional<Shortcut> storedShortcut() const = 0;
    // Returns false when the shortcut could not be stored.
    virtual bool store(const std::optional<Shortcut> &shortcut) = 0;
    // Why a recorded shortcut cannot be taken; none accepts it.
    virtual std::optional<Refusal> refusal(const Shortcut &shortcut) = 0;
    // Told after the stored shortcut changed.
    virtual void changed(const std::optional<Shortcut> &shortcut) = 0;

    void showStoredShortcut();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void startRecording();
    void endRecording();
    void showRecordingHint();
    bool handleEvent(QObject *receiver, QEvent *event);
    bool handleKeyPress(QKeyEvent *event);
    void record(const Shortcut &shortcut);
    void removeShortcut();
    void blur();

    std::optional<Strings> m_strings;
    std::optional<LocalEventMonitor> m_monitor;
    bool m_reachable = false;
};

} // namespace LocalKeyboardShortcuts
