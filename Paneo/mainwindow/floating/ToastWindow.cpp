#include "floating/ToastWindow.h"

#include "floating/FloatingWindow.h"
#include "floating/ToastLayoutView.h"

#include "animation/Animation.h"
#include "config/AppSettingsStream.h"
#include "toplevel/Window.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace paneo {

namespace {

constexpr qreal kCornerRadius = 16;
constexpr int kMargin = 10;
constexpr int kPreviewHeight = 120;
constexpr qreal kTitlePointSize = 18;
constexpr qreal kSmallestTitlePointSize = 9;

QLabel *makeLabel(qreal pointSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    label->setFont(font);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

} // namespace

ToastWindow::ToastWindow(const AppSettingsStream &settings, AppearanceMonitor *appearanceMonitor, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_layoutView(new ToastLayoutView(appearanceMonitor, this))
    , m_titleLabel(makeLabel(kTitlePointSize, this))
    , m_subtitleLabel(makeLabel(10, this))
    , m_imageView(new QLabel(this))
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this))
    , m_titlePointSize(m_titleLabel->font().pointSizeF())
{
    makeOverlayWindow(this);
    setFixedSize(side, side);
    setWindowOpacity(0);

    m_layoutView->setGeometry(kMargin, kMargin, side - 2 * kMargin, kPreviewHeight);

    auto *texts = new QWidget(this);
    texts->setGeometry(kMargin, kMargin + kPreviewHeight + 2, side - 2 * kMargin,
                       side - (kMargin + kPreviewHeight + 2) - 2);
    auto *stack = new QVBoxLayout(texts);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addStretch();
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_subtitleLabel);
    stack->addStretch();

    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->hide();

    applyAppearance(appearanceMonitor->appearance());
    connect(appearanceMonitor, &AppearanceMonitor::appearanceChanged, this, &ToastWindow::applyAppearance);
}

void ToastWindow::setImage(const QPixmap &image)
{
    m_imageView->setPixmap(image);
    QRect area(QPoint(), image.deviceIndependentSize().toSize());
    area.moveCenter(m_layoutView->geometry().center());
    m_imageView->setGeometry(area);
    m_imageView->show();
}

void ToastWindow::setSymbol(const QPixmap &symbol)
{
    QPixmap tinted = symbol;
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), m_titleLabel->palette().color(QPalette::WindowText));
    painter.end();
    setImage(tinted);
}

void ToastWindow::setTitle(const QString &title)
{
    const int width = side - 2 * kMargin;
    QFont font = m_titleLabel->font();
    for (qreal size = m_titlePointSize; size >= kSmallestTitlePointSize; --size) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(title) <= width)
            break;
    }
    m_titleLabel->setFont(font);
    m_titleLabel->setText(QFontMetrics(font).elidedText(title, Qt::ElideRight, width));
}

void ToastWindow::fadeTo(qreal opacity, int milliseconds, std::function<void()> done)
{
    m_fade->stop();
    m_fade->disconnect(this);
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(opacity);
    m_fade->setDuration(milliseconds);
    if (done)
        connect(m_fade, &QAbstractAnimation::finished, this, std::move(done));
    ui::startAnimation(m_fade, m_settings.motionReduced());
}

void ToastWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_translucent = ui::Window::isCompositing();
    roundOverlayCorners(this, kCornerRadius);
}

void ToastWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_translucent) {
        // Nothing blends the window with the desktop: opaque, and its shape cuts the corners.
        QColor opaque = m_background;
        opaque.setAlpha(255);
        painter.fillRect(rect(), opaque);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, m_background);
}

void ToastWindow::applyAppearance(AppearanceMonitor::Appearance appearance)
{
    // The heads-up material: a frosted panel in the desktop's own appearance.
    const bool dark = appearance == AppearanceMonitor::Appearance::dark;
    m_background = dark ? QColor(30, 30, 32, 224) : QColor(236, 236, 238, 232);
    QPalette texts = palette();
    texts.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : QColor(28, 28, 30));
    m_titleLabel->setPalette(texts);
    m_subtitleLabel->setPalette(texts);
    update();
}

} // namespace paneo
