/*
 * Implements the page stack: a push appends a page, lays it over the whole view and, when animated
 * onto an existing top, builds a slide; a pop takes the top off the list at once and either puts
 * the page below back directly or slides it in. Each slide is a parallel group of geometry and
 * opacity animations held in m_transition. Every push, pop and resize first jumps a running slide
 * to its end, so two never overlap. Pages leaving the stack go through release, which hides them
 * and deletes them later unless they were reparented.
 */
#include "animation/NavigationController.h"

#include "animation/Animation.h"
#include "drawing/ViewHelpers.h"

#include "config/AppSettingsStream.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace paneo::ui {

namespace {

// Dynamic property on each page holding a QPointer to its stack, so a deleted stack reads back as
// null.
constexpr char navigationControllerProperty[] = "navigationController";

// Only the end value is set, so the animation starts from wherever the widget is when the group
// starts; slide places the incoming page first for that reason.
QPropertyAnimation *geometryAnimation(QWidget *view, const QRect &to)
{
    auto *animation = new QPropertyAnimation(view, "geometry");
    animation->setEndValue(to);
    animation->setDuration(NavigationController::transitionDurationMs);
    animation->setEasingCurve(easeOut());
    return animation;
}

// Drops the opacity effect a transition left on the page.
void clearOpacity(QWidget *page)
{
    // Only an opacity effect is removed; an effect of another kind stays.
    if (page && qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect()))
        page->setGraphicsEffect(nullptr);
}

} // namespace

NavigationController *navigationController(const QWidget *viewController)
{
    // A page that was never pushed has no such property, and value() then yields a null QPointer,
    // so this returns null.
    return viewController->property(navigationControllerProperty).value<QPointer<NavigationController>>();
}

void setNavigationController(QWidget *viewController, NavigationController *navigationController)
{
    viewController->setProperty(navigationControllerProperty,
                                QVariant::fromValue(QPointer<NavigationController>(navigationController)));
}

NavigationController::NavigationController(const AppSettingsStream *settings, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
{
}

NavigationController::NavigationController(QWidget *rootViewController, const AppSettingsStream *settings,
                                           QWidget *parent)
    : NavigationController(settings, parent)
{
    // Pushed without animation, so no transition is built for the root page.
    pushViewController(rootViewController, false);
}

void NavigationController::setViewControllers(const QList<QWidget *> &viewControllers)
{
    // Pages are not reparented, shown or laid out here; the next push or pop simply works on the
    // list as given.
    m_viewControllers = viewControllers;
}

QWidget *NavigationController::topViewController() const
{
    return m_viewControllers.isEmpty() ? nullptr : m_viewControllers.last();
}

bool NavigationController::isTransitioning() const
{
    // The group deletes itself when it stops (DeleteWhenStopped), and m_transition is a QPointer,
    // so once a slide is over this reads null and returns false.
    return m_transition && m_transition->state() == QAbstractAnimation::Running;
}

void NavigationController::addPage(QWidget *page)
{
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->raise();
}

void NavigationController::pushViewController(QWidget *viewController, bool animated)
{
    // A transition still moving would otherwise finish later on top of this one.
    finishTransition();
    setNavigationController(viewController, this);
    QWidget *old = topViewController();
    // old was read before the append; afterwards topViewController would return the new page
    // itself.
    m_viewControllers.append(viewController);
    addPage(viewController);
    // Without animation, or onto an empty stack, the new page just covers the view; the old top
    // stays shown underneath it.
    if (!animated || !old)
        return;

    const QRect frame = rect();
    const int width = frame.width();
    // With a 400-wide view, the new page starts at x=400 and moves to 0 while the old one moves
    // from 0 to -400.
    slide(viewController, frame.translated(width, 0), old, frame.translated(-width, 0));
    // Connected after slide has set m_transition. Weak pointers because either page may be deleted
    // before the group finishes; the old page is hidden only once it is off screen, and both lose
    // the effect the slide installed.
    connect(m_transition, &QAbstractAnimation::finished, this,
            [old = QPointer<QWidget>(old), page = QPointer<QWidget>(viewController)] {
                if (old)
                    old->hide();
                clearOpacity(old);
                clearOpacity(page);
            });
    startTransition();
}

QPointer<QWidget> NavigationController::popViewController(bool animated)
{
    finishTransition();
    if (m_viewControllers.isEmpty())
        return nullptr;
    // The page leaves the list before any animation, so topViewController and canPopViewController
    // reflect the pop at once.
    QWidget *top = m_viewControllers.takeLast();
    QWidget *below = topViewController();
    // Popping the only page leaves nothing to slide back, so it is released straight away.
    if (!below) {
        release(top);
        return top;
    }
    // After an animated push the page below has left the view, to the left
    // of it, perhaps at an older size; after one without animation it is
    // still in place. Either way it comes back to fill the view.
    const QRect frame = rect();
    if (!animated) {
        // An animated push may have left this page at x=-width; it is put back to fill the view.
        below->setGeometry(frame);
        below->show();
        release(top);
        return top;
    }
    below->show();
    // Keeps the outgoing page above, so it slides off over the returning one.
    below->stackUnder(top);
    // The page below starts where it is, at the current view size (x=-400 after a push in a
    // 400-wide view), and moves to fill the view; the top page moves to x=width.
    slide(below, QRect(below->pos(), frame.size()), top, frame.translated(frame.width(), 0));
    connect(m_transition, &QAbstractAnimation::finished, this,
            [this, top = QPointer<QWidget>(top), page = QPointer<QWidget>(below)] {
                clearOpacity(page);
                if (top)
                    release(top);
            });
    startTransition();
    // The popped page is returned while still on screen; release runs only when the group
    // finishes.
    return top;
}

void NavigationController::startTransition()
{
    // With motion reduced, startAnimation jumps to the end, so the finished handlers still hide
    // and release pages. DeleteWhenStopped clears m_transition afterwards.
    startAnimation(m_transition, m_settings && m_settings->motionReduced(), QAbstractAnimation::DeleteWhenStopped);
}

QParallelAnimationGroup *NavigationController::slide(QWidget *incoming, QRect incomingFrom, QWidget *outgoing,
                                                      QRect outgoingTo)
{
    // 230 ms becomes 0.23 s, because opacityAnimation takes seconds.
    const double seconds = transitionDurationMs / 1000.0;
    incoming->setGeometry(incomingFrom);
    // The start opacity is set before the group runs, so the first frame does not show the page
    // fully opaque.
    opacityEffect(incoming)->setOpacity(incomingStartOpacity);

    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(geometryAnimation(incoming, rect()));
    group->addAnimation(opacityAnimation(incoming, incomingStartOpacity, 1.0, seconds));
    group->addAnimation(geometryAnimation(outgoing, outgoingTo));
    // An invalid from value makes the fade start at the outgoing page's current opacity.
    group->addAnimation(opacityAnimation(outgoing, QVariant(), outgoingEndOpacity, seconds));
    m_transition = group;
    return group;
}

void NavigationController::finishTransition()
{
    // Setting the time to the total duration puts every animation at its end; the group then stops
    // and emits finished, so the handlers from push or pop run now.
    if (isTransitioning())
        m_transition->setCurrentTime(m_transition->totalDuration());
}

void NavigationController::release(QWidget *page)
{
    page->hide();
    clearOpacity(page);
    // The caller may keep the page by giving it a parent of its own first.
    QMetaObject::invokeMethod(
        this,
        [this, page = QPointer<QWidget>(page)] {
            // The page may already be gone or owned elsewhere; only one still parented to this
            // controller is deleted.
            if (page && page->parent() == this)
                delete page.data();
        },
        Qt::QueuedConnection);
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The slide is finished first, so no animation later writes a geometry computed for the old
    // size.
    finishTransition();
    for (QWidget *page : std::as_const(m_viewControllers)) {
        // Hidden pages, which were pushed under and moved left, are skipped; they get the view's
        // size when a pop brings them back.
        if (page->parent() == this && !page->isHidden())
            page->setGeometry(rect());
    }
}

} // namespace paneo::ui
