#include "ShortcutRecorder.h"

#include <Key.h>
#include <LocalKeyboardShortcuts.h>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace LocalKeyboardShortcuts {

namespace {

// Shows no placeholder, as before any texts are set.
const QString noPlaceholder;

} // namespace

ShortcutRecorder::ShortcutRecorder(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setClearButtonEnabled(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Reachable by Tab only once its window is set up (see changeEvent).
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPalette orange = palette();
    orange.setColor(QPalette::Text, QColor(0xff, 0x95, 0x00));
    setPalette(orange);
    connect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The clear button empties the field.
        if (text.isEmpty())
            removeShortcut();
    });
}

ShortcutRecorder::~ShortcutRecorder()
{
    if (isRecording())
        endRecording();
}

void ShortcutRecorder::setStringsConfig(const std::optional<Strings> &strings)
{
    m_strings = strings;
    setPlaceholderText(m_strings ? m_strings->placeholderNormalMode : u"record_shortcut"_s);
    updateGeometry();
}

QSize ShortcutRecorder::sizeHint() const
{
    // Room for the shortcut and either hint, beside the clear button.
    const QFontMetrics metrics = fontMetrics();
    int textWidth = metrics.horizontalAdvance(text());
    if (m_strings) {
        for (const QString &hint : {m_strings->placeholderRecordMode, m_strings->placeholderNormalMode})
            textWidth = std::max(textWidth, metrics.horizontalAdvance(hint));
    }
    const int height = QLineEdit::sizeHint().height();
    return {std::max(minimumWidth, textWidth + 2 * height), height};
}

QSize ShortcutRecorder::minimumSizeHint() const
{
    return sizeHint();
}

void ShortcutRecorder::showStoredShortcut()
{
    const std::optional<Shortcut> shortcut = storedShortcut();
    setText(shortcut ? shortcut->description() : QString());
}

void ShortcutRecorder::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // The window hands its first focus out right after it becomes active: wait
    // one turn of the event loop so that the recorder never takes it unasked.
    if (event->type() != QEvent::ActivationChange || m_reachable || !isActiveWindow())
        return;
    m_reachable = true;
    QTimer::singleShot(0, this, [this] { setFocusPolicy(Qt::StrongFocus); });
}

void ShortcutRecorder::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    startRecording();
    // A click may be on the clear button, which needs the text until it is
    // released; the hint then shows on the release (mouseReleaseEvent).
    if (event->reason() != Qt::MouseFocusReason)
        showRecordingHint();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    endRecording();
    showStoredShortcut();
}

void ShortcutRecorder::mousePressEvent(QMouseEvent *event)
{
    // No selection paste with the middle button: the text is the recorder's own.
    if (event->button() == Qt::MiddleButton)
        return event->accept();
    QLineEdit::mousePressEvent(event);
}

void ShortcutRecorder::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton)
        return event->accept();
    QLineEdit::mouseReleaseEvent(event);
    showRecordingHint();
}

void ShortcutRecorder::showRecordingHint()
{
    // The stored shortcut makes way for the "press a shortcut" placeholder; it
    // comes back when recording ends without a new one.
    if (isRecording())
        setText(QString());
}

void ShortcutRecorder::startRecording()
{
    if (isRecording())
        return;
    setPlaceholderText(m_strings ? m_strings->placeholderRecordMode : noPlaceholder);
    // Nothing is typed or pasted while recording: the monitor takes every key
    // first. The field stays writable, as a read-only one disables its clear button.
    setRecorderActive(true);
    m_monitor.emplace(QList<QEvent::Type>{QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::MouseButtonRelease},
                      [this](QObject *receiver, QEvent *event) { return handleEvent(receiver, event); });
    m_monitor->start();
}

void ShortcutRecorder::endRecording()
{
    if (!isRecording())
        return;
    m_monitor.reset();
    setPlaceholderText(m_strings ? m_strings->placeholderNormalMode : u"record_shortcut"_s);
    setRecorderActive(false);
}

void ShortcutRecorder::blur()
{
    clearFocus();
}

bool ShortcutRecorder::handleEvent(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click reaches the window first and then the widget under it: look once.
        if (!receiver->isWidgetType())
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        const QRectF grown = QRectF(mapToGlobal(QPointF(0, 0)), QSizeF(size())).adjusted(-3, -3, 3, 3);
        if (!grown.contains(mouse->globalPosition()))
            blur();
        return false;
    }
    if (!hasFocus())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Every key belongs to the recorder: the window's own shortcuts stay quiet.
        event->accept();
        return true;
    }
    return handleKeyPress(static_cast<QKeyEvent *>(event));
}

bool ShortcutRecorder::handleKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (isModifierKey(key))
        return true;
    const bool withoutModifiers = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier));
    if (withoutModifiers && key == Qt::Key_Tab) {
        focusNextChild();
        if (hasFocus())
            blur();
        return true;
    }
    if (withoutModifiers && key == Qt::Key_Escape) {
        blur();
        return true;
    }
    if (withoutModifiers && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        removeShortcut();
        return true;
    }
    if (const std::optional<Shortcut> shortcut = Shortcut::fromEvent(event))
        record(*shortcut);
    else
        QApplication::beep(); // a key that cannot be stored
    return true;
}

void ShortcutRecorder::record(const Shortcut &shortcut)
{
    if (const std::optional<Refusal> refused = refusal(shortcut)) {
        auto *alert = new QMessageBox(QMessageBox::Warning, refused->title, refused->message, QMessageBox::Ok, this);
        alert->setText(refused->title);
        alert->setInformativeText(refused->message);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
        return;
    }
    if (!store(shortcut) || storedShortcut() != shortcut) {
        showStoredShortcut();
        QApplication::beep();
        return;
    }
    setText(shortcut.description());
    changed(shortcut);
    blur();
}

void ShortcutRecorder::removeShortcut()
{
    if (storedShortcut())
        store(std::nullopt);
    showStoredShortcut();
    changed(storedShortcut());
    // An emptied field records again.
    if (text().isEmpty() && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

} // namespace LocalKeyboardShortcuts
