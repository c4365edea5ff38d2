#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QParallelAnimationGroup;

namespace paneo {
class AppSettingsStream;
}

namespace paneo::ui {

// Shows one page at a time out of a stack and slides between them: a push
// brings the new page in from the right, a pop slides the top page out to
// the right and brings back the one below. Pages are owned by the stack
// while they are on it. With motion reduced in the settings the pages
// switch at once; without settings they always slide.
class NavigationController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int transitionDurationMs = 230;
    static constexpr qreal incomingStartOpacity = 0.85;
    static constexpr qreal outgoingEndOpacity = 0.25;

    explicit NavigationController(const AppSettingsStream *settings = nullptr, QWidget *parent = nullptr);
    // A stack holding the root page, pushed without animation.
    NavigationController(QWidget *rootViewController, const AppSettingsStream *settings, QWidget *parent = nullptr);

    // The stack, top last. Writing it replaces the list and touches no view.
    const QList<QWidget *> &viewControllers() const { return m_viewControllers; }
    void setViewControllers(const QList<QWidget *> &viewControllers);

    QWidget *topViewController() const;
    bool canPopViewController() const { return m_viewControllers.size() > 1; }

    // The page fills the stack's view above the others. Animated onto a
    // non-empty stack, the previous top slides out to the left and leaves
    // the view (it stays on the stack).
    void pushViewController(QWidget *viewController, bool animated = true);

    // Takes the top page off the stack, at once, and returns it (null for an
    // empty stack). Animated onto a page below, it slides out first. The
    // popped page is deleted once it has left the view, unless the caller
    // has given it another parent by then.
    QPointer<QWidget> popViewController(bool animated = true);

    // Whether a push or pop is still moving.
    bool isTransitioning() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addPage(QWidget *page);
    void finishTransition();
    QParallelAnimationGroup *slide(QWidget *incoming, QRect incomingFrom, QWidget *outgoing, QRect outgoingTo);
    void release(QWidget *page);
    void startTransition();

    const AppSettingsStream *const m_settings;
    QList<QWidget *> m_viewControllers;
    QPointer<QParallelAnimationGroup> m_transition;
};

// The stack the page was pushed onto; the page does not keep it alive.
NavigationController *navigationController(const QWidget *viewController);
void setNavigationController(QWidget *viewController, NavigationController *navigationController);

} // namespace paneo::ui
