/*
 * Filters every event of the application. It consumes left presses, enters and leaves whose global
 * pointer position falls inside this visible bar in the same window, so Qt drops them.
 */
#include "views/ActionBarView.h"

#include "UiLog.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

ActionBarView::ActionBarView(FromNib, QWidget *parent)
    : TrackingAreaView(parent)
{
    // Removed with the view, when QObject forgets its filters.
    qApp->installEventFilter(this);
}

bool ActionBarView::eventFilter(QObject *watched, QEvent *event)
{
    QPointF globalPosition;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        globalPosition = mouse->globalPosition();
        break;
    }
    case QEvent::Enter:
        globalPosition = static_cast<QEnterEvent *>(event)->globalPosition();
        break;
    case QEvent::Leave:
        // Leave events carry no position, so the cursor's current position is used.
        globalPosition = QCursor::pos();
        break;
    default:
        return false;
    }
    // Events on objects that are not widgets are never consumed.
    if (!watched->isWidgetType())
        return false;

    // Only events of this view's own window can land on it.
    const auto *target = static_cast<QWidget *>(watched);
    // The global point is mapped into the bar's own coordinates and tested against its rect. A
    // hidden bar consumes nothing, wherever the pointer is.
    if (target->window() == window() && isVisible() && rect().contains(mapFromGlobal(globalPosition).toPoint())) {
        Log::debug(lcUi, u"Mouse in action bar"_s);
        return true;
    }
    Log::debug(lcUi, u"Mouse ouside action bar"_s);
    return false;
}

} // namespace paneo::ui
