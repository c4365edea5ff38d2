#include "gridpicker/ScreenView.h"

#include "animation/Animation.h"
#include "config/AppSettingsStream.h"
#include "views/ClickThroughView.h"
#include "MainWindowLog.h"
#include "drawing/ViewHelpers.h"
#include "gridpicker/GridView.h"
#include "gridpicker/NamedColor.h"
#include "gridpicker/ScreenElementsView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// The platform's default for an animated change of a view's alpha.
constexpr int kFadeMs = 250;
constexpr int kEmphasisMs = 150;

// The picture, drawn at its own size (the loaders deliver it at the view's
// size) in the middle of the view, inside the view's rounded corners.
// It fades by itself: a graphics effect inside the screen view's own would
// nest effects, which Qt cannot paint.
class DesktopImageView : public ui::ClickThroughImageView
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit DesktopImageView(QWidget *parent = nullptr)
        : ui::ClickThroughImageView(parent)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull() || m_opacity <= 0 || width() <= 0 || height() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        const qreal inset = ScreenView::borderWidth;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ScreenView::cornerRadius,
                            ScreenView::cornerRadius);
        painter.setClipPath(clip);
        const QSizeF size = picture.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
    }

private:
    qreal m_opacity = 1;
};

} // namespace

ScreenView::ScreenView(quint32 displayID, const GridPickerContext &context, QWidget *parent)
    : PreviewModeView(parent)
    , m_displayID(displayID)
    , m_context(context)
    , m_desktopImageView(new DesktopImageView)
{
    setup();
}

ScreenView::ScreenView(const GridPickerContext &context, QWidget *parent)
    : PreviewModeView(parent)
    , m_context(context)
    , m_desktopImageView(new DesktopImageView)
{
    const QList<ScreenInfo> screens = m_context.screens();
    m_displayID = screens.isEmpty() ? 0 : screens.first().displayID;
    setPreviewMode(true);
    setup();
    updateUI(true);
}

ScreenView::~ScreenView()
{
    Log::info(lcMainWindow, u"Remove from superview"_s);
}

void ScreenView::setup()
{
    m_opacityEffect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacityEffect);
    ui::pin(m_desktopImageView, this);
    ui::pin(screenElementsView(), this);
    connect(m_context.settings, &AppSettingsStream::objectDidChange, this,
            [this](AppSettingsKey key) { onSettingsChange(key); });
    updateWallpaperVisibility(false);
}

ScreenElementsView *ScreenView::screenElementsView()
{
    if (!m_screenElementsView) {
        m_screenElementsView = new ScreenElementsView(m_displayID, m_context, this);
        m_screenElementsView->setPreviewMode(isPreviewMode());
        m_screenElementsView->setSelectedConfiguration(m_selectedConfiguration);
    }
    return m_screenElementsView;
}

void ScreenView::setSelectedConfiguration(std::function<void(const SelectionState &)> callback)
{
    m_selectedConfiguration = callback;
    screenElementsView()->setSelectedConfiguration(std::move(callback));
}

void ScreenView::setPreviewMode(bool on)
{
    PreviewModeView::setPreviewMode(on);
    if (m_screenElementsView)
        m_screenElementsView->setPreviewMode(on);
}

void ScreenView::updateUI(bool shouldUpdateImage, std::function<void()> completion)
{
    const auto finish = [completion] {
        if (completion)
            completion();
    };
    const auto screen = m_context.screen(m_displayID);
    if (!screen || screen->displayUUID.isEmpty()) {
        finish();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSizeF size = QSizeF(this->size()) * ratio;
    auto imageCompletion = [view = QPointer(this), ratio, finish](const std::optional<QImage> &image) {
        if (image && view) {
            QPixmap picture = QPixmap::fromImage(*image);
            picture.setDevicePixelRatio(ratio);
            view->m_desktopImageView->setPixmap(picture);
        }
        finish();
    };
    if (const auto location = m_context.customPictureLocation(screen->displayUUID)) {
        if (shouldUpdateImage)
            m_context.fetchWallpaperImage(*screen, location, size, nullptr, std::move(imageCompletion));
        else
            finish();
        return;
    }
    m_context.captureDesktopImage(*screen, size, nullptr, std::move(imageCompletion));
}

qreal ScreenView::wallpaperOpacity() const
{
    return m_desktopImageView->property("opacity").toReal();
}

void ScreenView::setAlpha(qreal alpha)
{
    m_alpha = alpha;
    applyOpacity();
}

void ScreenView::setLayerOpacity(qreal opacity)
{
    m_layerOpacity = opacity;
    applyOpacity();
}

void ScreenView::applyOpacity()
{
    m_opacityEffect->setOpacity(std::clamp(m_alpha * m_layerOpacity, 0.0, 1.0));
}

void ScreenView::removeAllAnimations()
{
    for (QPropertyAnimation *animation : findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly)) {
        animation->setCurrentTime(animation->totalDuration());
        animation->stop();
    }
    if (m_wallpaperAnimation) {
        m_wallpaperAnimation->setCurrentTime(m_wallpaperAnimation->totalDuration());
        m_wallpaperAnimation->stop();
    }
}

void ScreenView::onSettingsChange(AppSettingsKey key)
{
    switch (key) {
    case AppSettingsKey::reduceAnimations:
        removeAllAnimations();
        break;
    case AppSettingsKey::showWallpaper:
        updateWallpaperVisibility(true);
        break;
    case AppSettingsKey::dimmInactiveScreens:
        removeAllAnimations();
        setLayerOpacity(!isPreviewMode() && m_context.settings->dimmInactiveScreens() ? dimmedOpacity : 1);
        break;
    case AppSettingsKey::displayConfiguration:
        updateUI(true);
        break;
    default:
        break;
    }
}

void ScreenView::updateWallpaperVisibility(bool animated)
{
    const bool shown = m_context.settings->showWallpaper();
    const qreal target = shown ? 1 : 0;
    if (m_wallpaperAnimation)
        m_wallpaperAnimation->stop();
    if (animated && !m_context.motionReduced()) {
        auto *animation = new QPropertyAnimation(m_desktopImageView, "opacity", this);
        animation->setEndValue(target);
        animation->setDuration(kFadeMs);
        animation->setEasingCurve(ui::easeOut());
        m_wallpaperAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_desktopImageView->setProperty("opacity", target);
    }
    update();
}

void ScreenView::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = borderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    if (!m_context.settings->showWallpaper()) {
        QColor tint = palette().color(QPalette::Window);
        tint.setAlphaF(0.7f);
        painter.fillPath(shape, tint);
    }
    QColor border = namedColor(NamedColor::gridBorderColor, this);
    border.setAlphaF(0.15f);
    painter.strokePath(shape, QPen(border, borderWidth));
}

void ScreenView::enterEvent(QEnterEvent *event)
{
    PreviewModeView::enterEvent(event);
    if (screenNameHandler) {
        const auto screen = m_context.screen(m_displayID);
        screenNameHandler(screen ? std::optional(screen->localizedName) : std::nullopt);
    }
    // The picture under the pointer is the active one: above its
    // neighbours and, while inactive ones are dimmed, at full strength.
    raise();
    if (!isPreviewMode() && m_context.settings->dimmInactiveScreens())
        animateLayerOpacity(1);
}

void ScreenView::leaveEvent(QEvent *event)
{
    PreviewModeView::leaveEvent(event);
    if (!isPreviewMode() && m_context.settings->dimmInactiveScreens())
        animateLayerOpacity(dimmedOpacity);
    if (screenNameHandler)
        screenNameHandler(std::nullopt);
    // The main window hides any preview a hovered cell left.
    screenElementsView()->gridView()->setSelectionState(SelectionState::none());
}

void ScreenView::animateLayerOpacity(qreal to)
{
    if (m_layerAnimation)
        m_layerAnimation->stop();
    if (m_context.motionReduced()) {
        setLayerOpacity(to);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "layerOpacity", this);
    animation->setEndValue(to);
    animation->setDuration(kEmphasisMs);
    animation->setEasingCurve(ui::easeOut());
    m_layerAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenView::changeEvent(QEvent *event)
{
    PreviewModeView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

} // namespace paneo

#include "ScreenView.moc"
