#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace paneo {

class TooltipDelegate;
class TooltipPopover;

// A coach mark: a small popover that points at a widget and explains it with
// a text or shows a widget of its own. A tip marked show-once asks its
// delegate whether it was shown before and appears only the first time.
//
// Transient tips close on a click anywhere else in the application (text
// tips also on a click on themselves); the others stay until close() or
// dismissAllTooltips().
class Tooltip : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    // A text tip when customView is null, else a view tip (the text is then
    // unused); the tip takes ownership of customView. maxWidth limits the
    // content's width, insets included. A delegate that is a QObject is held
    // weakly; any other delegate must outlive the tip. onShowMoreClick adds a
    // "More" button to a text tip; onClick runs when a text tip is clicked.
    Tooltip(const QString &identifier, const std::optional<QString> &text, QWidget *customView,
            TooltipDelegate *tooltipDelegate, QMargins contentInsets, bool showOnlyOnce, bool isTransient,
            std::optional<qreal> maxWidth = std::nullopt, Callback onShowMoreClick = {}, Callback onClick = {},
            QObject *parent = nullptr);
    ~Tooltip() override;

    const QString &identifier() const { return m_identifier; }
    bool showOnlyOnce() const { return m_showOnlyOnce; }
    bool isTransient() const { return m_isTransient; }
    // Null once a QObject delegate is gone.
    TooltipDelegate *tooltipDelegate() const;

    // Points the tip at the whole of the view, on the preferred edge when it
    // fits on the screen, after the delay. A pending delayed show is dropped
    // when the view is destroyed or the tip is shown again.
    void showTooltip(QWidget *view, Qt::Edge preferredEdge, double delaySeconds);
    void close();
    bool isShown() const;

    // The popover's window and the content inside it (insets included).
    QWidget *popover() const;
    QWidget *contentView() const;

    // Closes every open tip of the application.
    static void dismissAllTooltips();
    // Clears every stored shown mark, so all tips show again.
    static void resetAllTooltips();

private:
    void presentTooltip(QWidget *view, const QRect &rect, Qt::Edge preferredEdge);

    const QString m_identifier;
    const bool m_showOnlyOnce;
    const bool m_isTransient;
    TooltipDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    const bool m_delegateIsObject;
    std::unique_ptr<TooltipPopover> m_popover;

    QTimer *m_showTimer = nullptr;
    QPointer<QWidget> m_pendingView;
    QMetaObject::Connection m_pendingViewDestroyed;
    QRect m_pendingRect;
    Qt::Edge m_pendingEdge = Qt::BottomEdge;
};

} // namespace paneo
