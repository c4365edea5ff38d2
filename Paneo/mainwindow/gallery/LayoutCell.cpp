#include "gallery/LayoutCell.h"

#include "floating/LayoutView.h"
#include "gridpicker/NamedColor.h"
#include "gridpicker/Shadow.h"

#include "animation/Animation.h"
#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"
#include "drawing/Icon.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr qreal kCornerRadius = 8;
constexpr int kLayoutInset = 4;
constexpr int kMenuButtonSize = 22;
constexpr int kMenuButtonMargin = 8;
constexpr double kFadeSeconds = 0.15;
constexpr double kSlideSeconds = 0.3;
constexpr int kWallpaperFadeMs = 250;

// The system orange of the in-app shortcut.
const QColor kOrange(0xff, 0x95, 0x00);

} // namespace

void CurrentImage::send(const std::optional<QImage> &image)
{
    m_value = image;
    Q_EMIT changed(image);
}

LayoutCell::LayoutCell(AppSettingsStream &settings, AppearanceMonitor *appearanceMonitor, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_layoutView(new LayoutView(&settings, this))
    , m_pinImageView(new QLabel(this))
    , m_shortcutLabel(new QLabel(this))
    , m_menuButton(new QToolButton(this))
{
    setObjectName(u"layoutCell"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);

    m_pinImageView->setPixmap(ui::symbolImage({10, {Qt::white}}, std::nullopt, ui::Icon::pin));
    m_pinImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A dark badge keeps the white pin legible on light and dark pictures alike.
    m_pinImageView->setAlignment(Qt::AlignCenter);
    m_pinImageView->setFixedSize(16, 16);
    m_pinImageView->setStyleSheet(u"QLabel { background: rgba(0, 0, 0, 140); border-radius: 8px; }"_s);
    m_pinImageView->hide();

    m_shortcutLabel->setTextFormat(Qt::RichText);
    m_shortcutLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the bottom-left and top-right corners are rounded.
    m_shortcutLabel->setStyleSheet(u"QLabel { background: rgba(0, 0, 0, 150); border: 1px solid rgba(0, 0, 0, 38);"
                                   " border-bottom-left-radius: 5px; border-top-right-radius: 5px;"
                                   " padding: 0px 4px; font-size: 10px; }"_s);
    m_shortcutLabel->hide();

    m_menuButton->setIcon(QIcon(ui::symbolImage({12, {Qt::white}}, std::nullopt, ui::Icon::ellipsisBubble)));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setFixedSize(kMenuButtonSize, kMenuButtonSize);
    //: Layouts gallery, the button that opens a layout's menu
    m_menuButton->setToolTip(QCoreApplication::translate("MainWindow", "Layout menu"));
    m_menuButton->setStyleSheet(u"QToolButton { background: rgba(0, 0, 0, 110); border-radius: 11px; }"_s);
    ui::opacityEffect(m_menuButton)->setOpacity(0);
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        if (onMenu)
            onMenu(this, m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });

    QPointer<LayoutCell> self(this);
    m_layoutView->hover = [self](bool hovered) {
        if (self)
            self->showMenuButton(hovered);
    };
    m_layoutView->selectionHandler = [self](const SelectionState &state) {
        if (self && self->selectionHandler)
            self->selectionHandler(state);
    };

    if (appearanceMonitor) {
        applyAppearance(appearanceMonitor->appearance() == AppearanceMonitor::Appearance::dark);
        connect(appearanceMonitor, &AppearanceMonitor::appearanceChanged, this,
                [this](AppearanceMonitor::Appearance appearance) {
                    applyAppearance(appearance == AppearanceMonitor::Appearance::dark);
                });
    } else {
        applyAppearance(false);
    }

    m_wallpaperOpacity = m_settings.showWallpaper() ? 1 : 0;
    connect(&m_settings, &AppSettingsStream::objectDidChange, this, [this](AppSettingsKey key) {
        if (key == AppSettingsKey::showWallpaper)
            applyShowWallpaper();
    });
}

LayoutCell::~LayoutCell() = default;

QString LayoutCell::shortcutText(const std::optional<QString> &global, const std::optional<QString> &local)
{
    QString text;
    if (global)
        text += u"<span style=\"color: #ffffff\">%1</span>"_s.arg(global->toHtmlEscaped());
    if (local) {
        if (!text.isEmpty())
            text += u"<span style=\"color: #ffffff\"> | </span>"_s;
        text += u"<span style=\"color: %1\">%2</span>"_s.arg(kOrange.name(), local->toHtmlEscaped());
    }
    return text;
}

QString LayoutCell::shortcutText(const Layout &layout)
{
    return shortcutText(layout.shortcut ? std::optional(layout.shortcut->description()) : std::nullopt,
                        layout.localShortcut ? std::optional(layout.localShortcut->description()) : std::nullopt);
}

void LayoutCell::configure(const Layout &layout)
{
    const QString text = shortcutText(layout);
    m_shortcutLabel->setText(text);
    m_shortcutLabel->setVisible(!text.isEmpty());
    m_shortcutLabel->adjustSize();
    m_layoutView->setLayout(layout);
    resizeEvent(nullptr);
}

void LayoutCell::setPinned(bool pinned)
{
    m_pinImageView->setVisible(pinned);
}

void LayoutCell::subscribeToImage(CurrentImage *image)
{
    disconnect(m_imageConnection);
    m_image = image;
    if (!image)
        return;
    const auto show = [this](const std::optional<QImage> &picture) {
        m_wallpaper = picture.value_or(QImage());
        update();
    };
    show(image->value());
    m_imageConnection = connect(image, &CurrentImage::changed, this, show);
}

void LayoutCell::setWallpaperOpacity(qreal opacity)
{
    m_wallpaperOpacity = opacity;
    update();
}

void LayoutCell::applyShowWallpaper()
{
    const qreal target = m_settings.showWallpaper() ? 1 : 0;
    if (m_wallpaperAnimation)
        m_wallpaperAnimation->stop();
    if (m_settings.motionReduced()) {
        setWallpaperOpacity(target);
        return;
    }
    auto *fade = new QPropertyAnimation(this, "wallpaperOpacity", this);
    fade->setEndValue(target);
    fade->setDuration(kWallpaperFadeMs);
    m_wallpaperAnimation = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LayoutCell::applyAppearance(bool dark)
{
    m_layoutView->setLineColor(dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 26));
    m_layoutView->update();
}

bool LayoutCell::motionReduced() const
{
    return m_settings.motionReduced();
}

void LayoutCell::showMenuButton(bool shown)
{
    if (m_menuButtonAnimation)
        m_menuButtonAnimation->stop();
    const QPoint target(shown ? width() - m_menuButton->width() - kMenuButtonMargin : width(), m_menuButton->y());
    QGraphicsOpacityEffect *effect = ui::opacityEffect(m_menuButton);
    if (motionReduced()) {
        m_menuButton->move(target);
        effect->setOpacity(shown ? 1 : 0);
        return;
    }
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(ui::SpringAnimation::position(m_menuButton, m_menuButton->pos(), target, kSlideSeconds));
    group->addAnimation(ui::opacityAnimation(m_menuButton, effect->opacity(), shown ? 1.0 : 0.0, kFadeSeconds));
    m_menuButtonAnimation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void LayoutCell::putMenuButtonAway()
{
    if (m_menuButtonAnimation)
        m_menuButtonAnimation->stop();
    m_menuButton->move(width(), (height() - m_menuButton->height()) / 2);
    ui::opacityEffect(m_menuButton)->setOpacity(0);
}

void LayoutCell::resizeEvent(QResizeEvent *)
{
    m_layoutView->setGeometry(rect().adjusted(kLayoutInset, kLayoutInset, -kLayoutInset, -kLayoutInset));
    m_pinImageView->move(kLayoutInset + 2, kLayoutInset + 1);
    m_pinImageView->raise();
    m_shortcutLabel->move(kLayoutInset + 2, height() - m_shortcutLabel->height() - kLayoutInset - 2);
    m_shortcutLabel->raise();
    const bool shown = m_layoutView->isHover();
    m_menuButton->move(shown ? width() - m_menuButton->width() - kMenuButtonMargin : width(),
                       (height() - m_menuButton->height()) / 2);
    m_menuButton->raise();
}

void LayoutCell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_layoutView->isHover())
        putMenuButtonAway();
}

void LayoutCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(cardRect(), kCornerRadius, kCornerRadius);
    Shadow::cardShadow().paint(painter, shape);
    painter.fillPath(shape, namedColor(NamedColor::windowViewColor, this));
    if (!m_wallpaper.isNull() && m_wallpaperOpacity > 0) {
        painter.setClipPath(shape);
        painter.setOpacity(m_wallpaperOpacity);
        // Cover the cell, centred.
        const QRectF card = cardRect();
        const QSizeF cover = QSizeF(m_wallpaper.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(card.center() - QPointF(cover.width() / 2, cover.height() / 2), cover), m_wallpaper);
    }
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(cardRect().adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    }
}

QRectF LayoutCell::cardRect() const
{
    // Room for the card's shadow, which falls below it.
    return QRectF(rect()).adjusted(2, 1, -2, -3);
}

void LayoutCell::click()
{
    if (onClick && m_layoutView->currentLayout())
        onClick(*m_layoutView->currentLayout());
}

void LayoutCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void LayoutCell::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LayoutCell::contextMenuEvent(QContextMenuEvent *event)
{
    if (!onMenu)
        return;
    const QPoint local = event->reason() == QContextMenuEvent::Mouse ? event->pos() : rect().center();
    onMenu(this, mapToGlobal(local));
}

} // namespace paneo
