#include "gridpicker/SelectionView.h"

#include "animation/Animation.h"
#include "MainWindowLog.h"
#include "views/RoundedCornersView.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QtMath>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int kBandFadeMs = 300;

// The band fades by itself: a graphics effect inside the screen view's own
// (its dimming) would nest effects, which Qt cannot paint.
// It follows the pointer, so it is drawn at every step of a drag: its look is
// drawn once, as large as the view it moves in, and a band of any size is the
// four corners of that picture. Qt hands the spans of a fill taller than about
// a hundred rows to its thread pool, whose threads would then wake at every
// step; a picture is copied on this thread alone.
class BandView : public ui::RoundedCornersView
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    using ui::RoundedCornersView::RoundedCornersView;

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_opacity <= 0 || width() <= 0 || height() <= 0)
            return;
        const QImage &look = lookFor(size());
        const qreal ratio = look.devicePixelRatio();
        const QSize band = (QSizeF(size()) * ratio).toSize();
        const int left = band.width() / 2, top = band.height() / 2;
        const int right = band.width() - left, bottom = band.height() - top;
        const int lookRight = look.width() - right, lookBottom = look.height() - bottom;
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        const auto copy = [&](int x, int y, const QRect &from) {
            painter.drawImage(QPointF(x, y) / ratio, look, from);
        };
        copy(0, 0, QRect(0, 0, left, top));
        copy(left, 0, QRect(lookRight, 0, right, top));
        copy(0, top, QRect(0, lookBottom, left, bottom));
        copy(left, top, QRect(lookRight, lookBottom, right, bottom));
    }

private:
    // The look of a band of that size's corners. Along an axis too short for
    // two whole corners the look is the band's own length; those few looks
    // are kept too, as a drag along a row or a column passes them again.
    const QImage &lookFor(const QSize &size)
    {
        const qreal ratio = devicePixelRatioF();
        const int corners = 2 * (qCeil(cornerRadius() + borderWidth()) + 1);
        const QSize room = parentWidget() ? parentWidget()->size().expandedTo(size) : size;
        const QSize lookSize(size.width() < corners ? size.width() : room.width(),
                             size.height() < corners ? size.height() : room.height());
        const Look wanted{lookSize, ratio, cornerRadius(), borderWidth(), backgroundColor(), borderColor()};
        const auto kept = std::find_if(m_looks.cbegin(), m_looks.cend(), [&](const auto &look) { return look.first == wanted; });
        if (kept != m_looks.cend())
            return kept->second;
        if (m_looks.size() >= 4 * corners)
            m_looks.removeFirst();
        QImage look((QSizeF(lookSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        look.setDevicePixelRatio(ratio);
        look.fill(Qt::transparent);
        QPainterPath shape;
        shape.addRoundedRect(shapeRect(QRectF(QPointF(0, 0), QSizeF(lookSize)), cornerRadius(), borderWidth()),
                             cornerRadius(), cornerRadius());
        QPainter painter(&look);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, backgroundColor());
        if (borderWidth() > 0)
            painter.strokePath(shape, QPen(borderColor(), borderWidth()));
        painter.end();
        m_looks.append({wanted, look});
        return m_looks.last().second;
    }

    struct Look {
        QSize size;
        qreal ratio = 0;
        qreal radius = 0;
        qreal border = 0;
        QColor fill;
        QColor edge;
        bool operator==(const Look &) const = default;
    };

    qreal m_opacity = 1;
    QList<std::pair<Look, QImage>> m_looks;
};

} // namespace

SelectionView::SelectionView(const GridPickerContext &context, QWidget *parent)
    : PreviewModeView(parent)
    , m_context(context)
    , m_selectionView(new BandView(this))
{
    m_selectionView->setBorderColor(QColor::fromRgbF(1, 1, 1, 0.5));
    m_selectionView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.2));
    m_selectionView->setBorderWidth(1);
    m_selectionView->setGeometry(QRect());
    m_selectionView->hide();
}

SelectionView::~SelectionView() = default;

void SelectionView::setSelectionCornerRadius(qreal radius)
{
    m_selectionCornerRadius = radius;
    m_selectionView->setCornerRadius(radius);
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
    m_selectionView->show();
    m_selectionView->raise();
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
    m_selectionView->setGeometry(bandFrame(*m_mouseDownLocation, event->position()));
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
        m_selectionView->setGeometry(QRect());
        m_selectionView->hide();
        return;
    }
    animateSelection(true, [band = QPointer(m_selectionView)] {
        if (band)
            band->setGeometry(QRect());
    });
}

void SelectionView::animateSelection(bool fadeOut, std::function<void()> completion)
{
    if (m_bandAnimation)
        m_bandAnimation->stop();
    const qreal from = fadeOut ? 1 : 0;
    const qreal to = fadeOut ? 0 : 1;
    setBandOpacity(to);
    auto *animation = new QPropertyAnimation(m_selectionView, "opacity");
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(kBandFadeMs);
    animation->setObjectName(fadeOut ? u"opacity-out"_s : u"opacity-in"_s);
    if (completion)
        ui::setOnComplete(animation, [completion](QAbstractAnimation *, bool) { completion(); });
    m_bandAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SelectionView::setBandOpacity(qreal opacity)
{
    m_selectionView->setProperty("opacity", opacity);
}

} // namespace paneo

#include "SelectionView.moc"
