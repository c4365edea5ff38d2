#include "gridpicker/ScreenContainer.h"

#include "config/AppSettingsStream.h"
#include "MainWindowLog.h"
#include "gridpicker/ScreenElementsView.h"
#include "gridpicker/ScreenView.h"
#include "gridpicker/Shadow.h"
#include "screens/DisplayManager.h"
#include "screens/Screens.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPropertyAnimation>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area screenContainerLog{lcMainWindow, u"ScreenContainer"};

namespace paneo {

namespace {

const Shadow &containerShadow()
{
    static const Shadow shadow = Shadow::make(2, 0.4, 4);
    return shadow;
}

// Whole pixels whose edges are the frame's edges rounded, so that pictures
// side by side stay side by side.
QRect pixelFrame(const QRectF &frame)
{
    const int left = qRound(frame.left()), top = qRound(frame.top());
    return QRect(left, top, qRound(frame.right()) - left, qRound(frame.bottom()) - top);
}

QSize pixelSize(const QSizeF &size)
{
    return QSize(qRound(size.width()), qRound(size.height()));
}

// The platform's ease-in-ease-out timing.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

std::optional<ScreenContainer::Arrangement> ScreenContainer::arrangement(const QList<ScreenInfo> &screens,
                                                                         const std::optional<ScreenInfo> &currentScreen,
                                                                         bool currentOnly)
{
    if (!currentScreen || screens.isEmpty())
        return std::nullopt;
    const ScreenInfo &reference = currentOnly ? *currentScreen : screens.first();
    if (reference.frame.height() <= 0)
        return std::nullopt;
    const qreal scale = referenceHeight / reference.frame.height();

    Arrangement result;
    result.size = QSizeF(Screens::extent(screens, currentScreen, currentOnly, Qt::Horizontal),
                         Screens::extent(screens, currentScreen, currentOnly, Qt::Vertical));
    if (currentOnly) {
        if (currentScreen->displayID)
            result.frames.append({currentScreen->displayID, QRectF(QPointF(0, 0), QSizeF(currentScreen->frame.size()) * scale)});
    } else {
        result.frames = Screens::scaledFrames(screens, scale);
    }
    return result;
}

ScreenContainer::ScreenContainer(const GridPickerContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    connect(m_context.settings, &AppSettingsStream::objectDidChange, this,
            [this](AppSettingsKey key) { onSettingsChange(key); });
    if (m_context.screenChanges)
        connect(m_context.screenChanges, &Screen::didChangeScreen, this, &ScreenContainer::screenDidChange);
    const auto initial = arrangement(m_context.screens(), m_context.screenWithMouse(), isCurrentOnly());
    setFixedSize(initial ? pixelSize(initial->size) : QSize(0, 0));
    layoutScreenViews(true);
}

ScreenContainer::~ScreenContainer() = default;

bool ScreenContainer::isCurrentOnly() const
{
    return m_context.settings->showCurrentScreen();
}

void ScreenContainer::setContainerSize(const QSize &size)
{
    setFixedSize(size);
}

void ScreenContainer::rebuildScreens()
{
    if (isCurrentOnly()) {
        didChangeScreenParameters(false);
        return;
    }
    for (ScreenView *view : findChildren<ScreenView *>(Qt::FindDirectChildrenOnly))
        view->updateUI(true);
}

void ScreenContainer::onSettingsChange(AppSettingsKey key)
{
    if (key == AppSettingsKey::showCurrentScreen || key == AppSettingsKey::all)
        didChangeScreenParameters(true);
}

void ScreenContainer::screenDidChange(Screen::State state)
{
    QTimer::singleShot(displayChangeDelayMs, this, [this, state] { onScreenChange(state); });
}

void ScreenContainer::onScreenChange(Screen::State state)
{
    switch (state) {
    case Screen::State::displaysChanged:
    case Screen::State::desktopShapeChanged:
        didChangeScreenParameters(true);
        break;
    case Screen::State::screenParametersChanged:
        for (ScreenView *view : findChildren<ScreenView *>(Qt::FindDirectChildrenOnly))
            view->screenElementsView()->rebuildContent();
        break;
    default:
        break;
    }
}

void ScreenContainer::didChangeScreenParameters(bool rebuildScreens)
{
    const auto arranged = arrangement(m_context.screens(), m_context.screenWithMouse(), isCurrentOnly());
    if (!arranged)
        return;
    const QSize target = pixelSize(arranged->size);
    if (target.width() <= 0 || target.height() <= 0)
        return;
    layoutScreenViews(rebuildScreens);

    if (m_resizeAnimation)
        m_resizeAnimation->stop();
    // Nobody sees a hidden picker grow: it is shown at its size.
    if (m_context.motionReduced() || !isVisible()) {
        setFixedSize(target);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "containerSize", this);
    animation->setEndValue(target);
    animation->setDuration(resizeMs);
    animation->setEasingCurve(easeInEaseOut());
    m_resizeAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QList<quint32> ScreenContainer::shownDisplayIDs(const std::optional<ScreenInfo> &currentScreen) const
{
    QList<quint32> ids;
    for (const Display &display : m_context.displayManager->displays()) {
        if (!isCurrentOnly() || (currentScreen && currentScreen->displayID && display.id == currentScreen->displayID))
            ids.append(display.id);
    }
    return ids;
}

void ScreenContainer::layoutScreenViews(bool rebuild)
{
    const QList<ScreenInfo> screens = m_context.screens();
    const auto currentScreen = m_context.screenWithMouse();
    if (!currentScreen)
        return;
    if (rebuild) {
        for (ScreenView *view : findChildren<ScreenView *>(Qt::FindDirectChildrenOnly))
            delete view;
        m_screenViews.clear();
    }

    const QList<quint32> shown = shownDisplayIDs(currentScreen);
    const QMap<quint32, ScreenView *> views = m_screenViews;
    for (auto it = views.begin(); it != views.end(); ++it) {
        ScreenView *view = it.value();
        const quint32 displayID = it.key();
        if (shown.contains(displayID)) {
            view->setAlpha(1);
        } else if (m_context.motionReduced()) {
            removeScreenView(view, displayID);
        } else {
            auto *fade = new QPropertyAnimation(view, "alpha", view);
            fade->setEndValue(0.0);
            fade->setDuration(fadeOutMs);
            connect(fade, &QAbstractAnimation::finished, this, [this, guarded = QPointer(view), displayID] {
                if (guarded)
                    removeScreenView(guarded, displayID);
            });
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }

    const auto arranged = arrangement(screens, currentScreen, isCurrentOnly());
    if (!arranged)
        return;
    for (const auto &[displayID, frame] : arranged->frames)
        placeScreenView(displayID, frame);
    update();
}

void ScreenContainer::placeScreenView(quint32 displayID, const QRectF &frame)
{
    const QRect pixels = pixelFrame(frame);
    if (ScreenView *view = m_screenViews.value(displayID)) {
        view->setGeometry(pixels);
        return;
    }
    ScreenView *view = makeScreenView(displayID, pixels);
    view->setLayerOpacity(m_context.settings->dimmInactiveScreens() ? ScreenView::dimmedOpacity : 1);
    m_screenViews.insert(displayID, view);
}

ScreenView *ScreenContainer::makeScreenView(quint32 displayID, const QRect &frame)
{
    auto *view = new ScreenView(displayID, m_context, this);
    const QPointer<ScreenContainer> container(this);
    view->screenNameHandler = [container](const std::optional<QString> &name) {
        if (container && container->screenNameHandler)
            container->screenNameHandler(name);
    };
    view->setSelectedConfiguration([container, displayID](const SelectionState &state) {
        if (container)
            container->forwardSelection(state, displayID);
    });
    view->setGeometry(frame);
    view->show();
    if (!m_context.motionReduced()) {
        view->setAlpha(0);
        auto *fade = new QPropertyAnimation(view, "alpha", view);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(fadeInMs);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    view->updateUI(true);
    return view;
}

void ScreenContainer::removeScreenView(ScreenView *view, quint32 displayID)
{
    if (m_screenViews.value(displayID) == view)
        m_screenViews.remove(displayID);
    view->hide();
    view->deleteLater();
    update();
}

void ScreenContainer::forwardSelection(const SelectionState &state, quint32 displayID)
{
    const auto screen = m_context.screen(displayID);
    // Acting on another display than the one the user picked on would move
    // the window somewhere unasked.
    if (!screen) {
        Log::warning(screenContainerLog, u"Selection dropped: display %1 is gone"_s.arg(displayID));
        return;
    }
    if (selectionHandler)
        selectionHandler(state, *screen);
}

const QImage &ScreenContainer::shadowImage(const QSize &size, QPoint *origin)
{
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto it = m_shadows.find(key);
    if (it == m_shadows.end()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), ScreenView::cornerRadius, ScreenView::cornerRadius);
        QPoint imageOrigin;
        QImage image = containerShadow().render(shape, &imageOrigin);
        it = m_shadows.insert(key, {image, imageOrigin});
    }
    *origin = it->second;
    return it->first;
}

void ScreenContainer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (ScreenView *view : std::as_const(m_screenViews)) {
        if (!view->isVisible() || view->width() <= 0 || view->height() <= 0)
            continue;
        QPoint origin;
        const QImage &shadow = shadowImage(view->size(), &origin);
        painter.setOpacity(std::clamp(view->alpha() * view->layerOpacity(), 0.0, 1.0));
        // Rectangle by rectangle: Qt copies a picture into a rectangle on this
        // thread, into any other clip through its thread pool.
        for (const QRect &area : event->region()) {
            painter.setClipRect(area);
            painter.drawImage(view->pos() + origin, shadow);
        }
    }
}

} // namespace paneo
