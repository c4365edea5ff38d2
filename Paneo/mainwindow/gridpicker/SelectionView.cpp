#include "gridpicker/SelectionView.h"

#include "animation/Animation.h"
#include "MainWindowLog.h"
#include "gridpicker/BandView.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int kBandFadeMs = 300;

} // namespace

SelectionView::SelectionView(const GridPickerContext &context, QWidget *parent)
    : PreviewModeView(parent)
    , m_context(context)
    , m_bandView(new BandView(this))
{
    m_bandView->setColors(QColor::fromRgbF(0, 0, 0, 0.2), QColor::fromRgbF(1, 1, 1, 0.5));
}

SelectionView::~SelectionView() = default;

void SelectionView::setSelectionCornerRadius(qreal radius)
{
    m_selectionCornerRadius = radius;
    m_bandView->setCornerRadius(radius);
}

QRect SelectionView::bandFrame(const QPointF &from, const QPointF &to)
{
    const int x0 = int(std::trunc(from.x())), y0 = int(std::trunc(from.y()));
    const int x1 = int(std::trunc(to.x())), y1 = int(std::trunc(to.y()));
    return QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

void SelectionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    armEscapeObserver();

    if (m_bandAnimation)
        m_bandAnimation->stop();
    clearBand();
    m_bandView->raise();
    if (m_context.motionReduced()) {
        setBandOpacity(1);
    } else {
        setBandOpacity(0);
        animateSelection(false, nullptr);
    }
    m_mouseDownLocation = event->position();
}

void SelectionView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseDownLocation) {
        event->ignore();
        return;
    }
    const QRect band = bandFrame(*m_mouseDownLocation, event->position());
    // The pointer moved within the same pixel: the band and the cells stay.
    if (m_band && band == *m_band)
        return;
    m_band = band;
    m_bandView->setBand(band);
    updateSelection();
}

void SelectionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    hideSelection();
    finishSelection();
    m_mouseDownLocation.reset();
    m_keyboardObserver.stopObserving();
}

void SelectionView::hideEvent(QHideEvent *event)
{
    PreviewModeView::hideEvent(event);
    // The mouse-up of a drag may never come back to a hidden view.
    if (m_mouseDownLocation) {
        cancelSelection();
        m_mouseDownLocation.reset();
    }
    m_keyboardObserver.stopObserving();
}

void SelectionView::armEscapeObserver()
{
    // Arming anew replaces the keys and the callback; stop first, so that a
    // press that never saw its release leaves no second observer behind.
    m_keyboardObserver.stopObserving();
    m_keyboardObserver.startObserving({Qt::Key_Escape}, {Qt::NoModifier},
                                      [this](const MonitorEvent &event) { escapePressed(event); });
}

void SelectionView::escapePressed(const MonitorEvent &event)
{
    if (event.key != Qt::Key_Escape)
        return;
    Log::info(lcMainWindow, u"KeyboardObserver → Escape pressed"_s);
    cancelSelection();
    m_mouseDownLocation.reset();
    m_keyboardObserver.stopObserving();
}

void SelectionView::cancelSelection()
{
    hideSelection();
}

void SelectionView::hideSelection()
{
    if (m_context.motionReduced()) {
        if (m_bandAnimation)
            m_bandAnimation->stop();
        clearBand();
        return;
    }
    animateSelection(true, [self = QPointer(this)] {
        if (self)
            self->clearBand();
    });
}

void SelectionView::animateSelection(bool fadeOut, std::function<void()> completion)
{
    if (m_bandAnimation)
        m_bandAnimation->stop();
    const qreal from = fadeOut ? 1 : 0;
    const qreal to = fadeOut ? 0 : 1;
    setBandOpacity(to);
    auto *animation = new QPropertyAnimation(m_bandView, "opacity");
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(kBandFadeMs);
    animation->setObjectName(fadeOut ? u"opacity-out"_s : u"opacity-in"_s);
    if (completion)
        ui::setOnComplete(animation, [completion](QAbstractAnimation *, bool) { completion(); });
    m_bandAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SelectionView::clearBand()
{
    m_band.reset();
    m_bandView->setBand(QRect());
}

void SelectionView::resizeEvent(QResizeEvent *event)
{
    PreviewModeView::resizeEvent(event);
    m_bandView->setGeometry(rect());
}

void SelectionView::setBandOpacity(qreal opacity)
{
    m_bandView->setOpacity(opacity);
}

} // namespace paneo

