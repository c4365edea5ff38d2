#include "Tooltip.h"

#include "ToolTipViewController.h"
#include "TooltipIdentifiers.h"
#include "TooltipPopover.h"

#include <SettingsFile.h>
#include <TooltipDelegate.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTooltip, "paneo.tooltip", QtInfoMsg)

namespace paneo {

Tooltip::Tooltip(const QString &identifier, const std::optional<QString> &text, QWidget *customView,
                 TooltipDelegate *tooltipDelegate, QMargins contentInsets, bool showOnlyOnce, bool isTransient,
                 std::optional<qreal> maxWidth, Callback onShowMoreClick, Callback onClick, QObject *parent)
    : QObject(parent)
    , m_identifier(identifier)
    , m_showOnlyOnce(showOnlyOnce)
    , m_isTransient(isTransient)
    , m_delegate(tooltipDelegate)
    , m_delegateObject(dynamic_cast<QObject *>(tooltipDelegate))
    , m_delegateIsObject(m_delegateObject != nullptr)
    , m_showTimer(new QTimer(this))
{
    QPointer<Tooltip> weakSelf(this);
    auto clicked = [weakSelf, isTransient, onClick = std::move(onClick)] {
        if (weakSelf && isTransient)
            weakSelf->close();
        if (onClick)
            onClick();
    };
    auto *content = new ToolTipViewController(text, customView, contentInsets, maxWidth, std::move(onShowMoreClick),
                                              std::move(clicked));
    m_popover = std::make_unique<TooltipPopover>(content, isTransient);

    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, [this] {
        disconnect(m_pendingViewDestroyed);
        presentTooltip(m_pendingView, m_pendingRect, m_pendingEdge);
    });
}

Tooltip::~Tooltip() = default;

TooltipDelegate *Tooltip::tooltipDelegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void Tooltip::showTooltip(QWidget *view, Qt::Edge preferredEdge, double delaySeconds)
{
    const QRect rect = view ? view->rect() : QRect();
    m_showTimer->stop();
    disconnect(m_pendingViewDestroyed);
    if (delaySeconds <= 0) {
        presentTooltip(view, rect, preferredEdge);
        return;
    }
    m_pendingView = view;
    m_pendingRect = rect;
    m_pendingEdge = preferredEdge;
    if (view)
        m_pendingViewDestroyed = connect(view, &QObject::destroyed, m_showTimer, &QTimer::stop);
    m_showTimer->start(qRound(delaySeconds * 1000));
}

void Tooltip::presentTooltip(QWidget *view, const QRect &rect, Qt::Edge preferredEdge)
{
    if (!view || !view->isVisible()) {
        qCCritical(lcTooltip, "Tooltip must be shown from a view with a window %s", qUtf8Printable(m_identifier));
        return;
    }
    TooltipDelegate *delegate = tooltipDelegate();
    const std::optional<bool> wasShown = delegate ? std::optional(delegate->tooltipWasShown(m_identifier)) : std::nullopt;
    if (m_showOnlyOnce && wasShown.value_or(true))
        return;
    if (delegate)
        delegate->markTooltipShown(m_identifier);
    // A tip about a window's control stays over that window.
    const QWidget *window = view->window();
    m_popover->showRelativeTo(QRect(view->mapToGlobal(rect.topLeft()), rect.size()), preferredEdge,
                              QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

void Tooltip::close()
{
    m_popover->hide();
}

bool Tooltip::isShown() const
{
    return m_popover->isVisible();
}

QWidget *Tooltip::popover() const
{
    return m_popover.get();
}

QWidget *Tooltip::contentView() const
{
    return m_popover->content();
}

void Tooltip::dismissAllTooltips()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *popover = qobject_cast<TooltipPopover *>(window); popover && popover->isVisible())
            popover->hide();
    }
}

void Tooltip::resetAllTooltips()
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (key.startsWith(TooltipIdentifier::prefix))
            settings.setValue(key, false);
    }
}

} // namespace paneo
