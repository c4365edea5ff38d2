#include "floating/PreviewWindow.h"

#include "MainWindowLog.h"
#include "floating/FloatingWindow.h"

#include "drawing/Color.h"
#include "drawing/ImageColors.h"
#include "views/InsetTextfield.h"
#include "drawing/ViewHelpers.h"
#include "toplevel/Window.h"
#include <XConnection.h>
#include <XStacking.h>
#include <screens/Screens.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QRegion>
#include <QScopedValueRollback>
#include <QtMath>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area previewWindowLog{lcMainWindow, u"PreviewWindow"};

namespace paneo {

namespace {

constexpr int kStackMargin = 8;
constexpr int kStackSpacing = 8;

// A colour with its alpha laid over an opaque one.
QColor over(const QColor &top, const QColor &bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// The wanted text colour, unless it would not stand out on the background.
QColor readableOn(const QColor &background, const QColor &wanted)
{
    if (std::abs(wanted.lightness() - background.lightness()) >= 100)
        return wanted;
    return background.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

QString colorCss(const QColor &color)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

} // namespace

PreviewWindow::PreviewWindow(x11::XConnection *connection, QWidget *parent)
    : QWidget(parent)
    , m_connection(connection)
    , m_content(new QWidget(this))
    , m_iconView(new QLabel(m_content))
    , m_label(new ui::InsetTextfield(m_content))
    , m_fade(new QPropertyAnimation(this, "windowOpacity", this))
    , m_move(new QPropertyAnimation(this, "shownFrame", this))
{
    makeOverlayWindow(this);
    setWindowOpacity(0);

    m_blurLayer.cornerRadius = 9;
    m_blurLayer.blurRadius = 15;
    m_blurLayer.saturation = 1;
    m_blurLayer.adaptiveTintOpacity = 0;
    m_blurLayer.fillOpacity = 0;
    m_blurLayer.borderColor = QColor::fromRgbF(1, 1, 1, 0.1f);
    m_blurLayer.borderWidth = 2;

    m_iconView->setAlignment(Qt::AlignCenter);

    // No graphics effect on the name: an effect inside a shaped, translucent
    // top-level is painted outside its painter's life. Its faint shadow is left out.
    m_label->setPadding(QSizeF(8, 0));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(false);
    QFont font = m_label->font();
    font.setPointSize(44);
    font.setWeight(QFont::Medium);
    m_label->setFont(font);
    // As wide as the name, narrower when the window is: the stretches keep it centred.
    m_label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    setLabelColors(QColor::fromRgbF(0, 0, 0, 0.13f), palette().color(QPalette::WindowText));

    auto *stack = new QHBoxLayout(m_content);
    // The frame is the selection's, however small: the name gives way.
    stack->setSizeConstraint(QLayout::SetNoConstraint);
    stack->setContentsMargins(kStackMargin, 0, kStackMargin, 0);
    stack->setSpacing(kStackSpacing);
    stack->addStretch();
    stack->addWidget(m_iconView, 0, Qt::AlignVCenter);
    stack->addWidget(m_label, 0, Qt::AlignVCenter);
    stack->addStretch();

    m_move->setDuration(animationMs);
    m_move->setEasingCurve(ui::easeOut());

    // The shape follows the frame, and the plate the icon and the name
    // wherever the layout puts them.
    m_content->installEventFilter(this);
    m_iconView->installEventFilter(this);
    m_label->installEventFilter(this);
}

void PreviewWindow::showBehind(QWidget *widget)
{
    m_fade->stop();
    m_fade->disconnect(this);
    m_translucent = ui::Window::isCompositing();
    // Without a compositor the window is shaped and opaque: a window with an
    // alpha channel would have its whole backing store cleared before every
    // paint, which each step of a resize is. Its visual is chosen when the
    // window is made, so a change of compositor makes it anew.
    if (m_translucent != testAttribute(Qt::WA_TranslucentBackground)) {
        if (internalWinId())
            destroy();
        setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    }
    // What the frame does not cover is shaped away: nothing to clear there.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_translucent);
    placeFrame();
    setLabelColors(m_labelBackground, m_labelText);
    updateShape();
    show();
    if (widget && m_connection && m_connection->isValid()) {
        if (!x11::restackBelow(m_connection, xcb_window_t(winId()), xcb_window_t(widget->winId())))
            Log::warning(previewWindowLog, u"Could not put the preview below the widget window"_s);
    }
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(1.0);
    m_fade->setDuration(animationMs);
    m_fade->start();
}

void PreviewWindow::hide(bool animated, std::function<void()> completion)
{
    m_fade->stop();
    m_fade->disconnect(this);
    const auto finish = [this, completion = std::move(completion)] {
        QWidget::hide();
        setWindowOpacity(0);
        if (completion)
            completion();
    };
    if (!animated) {
        finish();
        return;
    }
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->setDuration(animationMs);
    connect(m_fade, &QAbstractAnimation::finished, this, finish);
    m_fade->start();
}

void PreviewWindow::updateFrame(const QRectF &rootFrame, bool animated)
{
    if (rootFrame == m_frame || !isValidFrame(rootFrame))
        return;
    m_frame = rootFrame;
    // Measured in the widget's own pixels: at a scale of 2 a frame is half as
    // large for the name, which is left out where it would stick out.
    const QSizeF logical = rootFrame.size() / devicePixelRatioF();
    m_label->setVisible(logical.width() > labelHidingWidth && logical.height() >= m_label->sizeHint().height());

    const QRect geometry = rootToLogical(rootFrame, this);
    m_move->stop();
    if (!animated || m_shownFrame.isEmpty()) {
        setShownFrame(geometry);
        return;
    }
    m_move->setStartValue(m_shownFrame);
    m_move->setEndValue(geometry);
    m_move->start();
}

void PreviewWindow::setShownFrame(const QRect &frame)
{
    if (frame == m_shownFrame)
        return;
    m_shownFrame = frame;
    placeFrame();
}

// With a compositor the window is the frame. Without one the window spans
// the frame's screen and the frame moves inside it, in its shape: a window
// resized at each step of a glide gets a new backing store at each step,
// all of whose pages are touched again.
void PreviewWindow::placeFrame()
{
    if (m_shownFrame.isEmpty())
        return;
    {
        // The window, the frame and the frame's parts each report their move:
        // the shape is made once, for where they all end.
        const QScopedValueRollback placing(m_placing, true);
        if (m_translucent) {
            setGeometry(m_shownFrame);
            m_content->setGeometry(rect());
        } else {
            const QScreen *screen = QGuiApplication::screenAt(m_shownFrame.center());
            const QRect area = screen ? screen->geometry().united(m_shownFrame) : m_shownFrame;
            if (geometry() != area)
                setGeometry(area);
            m_content->setGeometry(m_shownFrame.translated(-area.topLeft()));
        }
    }
    updateShape();
}

void PreviewWindow::applyAppearance(AppearanceMonitor::Appearance appearance)
{
    m_dark = appearance == AppearanceMonitor::Appearance::dark;
    if (appearance == AppearanceMonitor::Appearance::light) {
        m_blurLayer.backgroundColor = ui::colorFromHex(u"#2e2e2e"_s, 0.1);
        m_blurLayer.borderColor = QColor::fromRgbF(0, 0, 0, 0.1f);
    } else {
        m_blurLayer.backgroundColor = ui::colorFromHex(u"#c9c9c9"_s, 0.3);
        m_blurLayer.borderColor = QColor::fromRgbF(1, 1, 1, 0.3f);
    }
    setLabelColors(m_labelBackground, m_labelText);
}

void PreviewWindow::setAppName(const std::optional<QString> &name)
{
    if (!name || name == m_appName)
        return;
    m_appName = name;
    updateLabelText();
}

void PreviewWindow::setIcon(const QImage &icon)
{
    // Each selection gives the same icon again: its colours are known.
    if (icon.cacheKey() == m_icon.cacheKey())
        return;
    m_icon = icon;
    m_iconView->setPixmap(QPixmap::fromImage(icon));
    // The icon takes room from the name.
    updateLabelText();
    if (icon.isNull())
        return;
    ui::getColors(icon, QSize(), this, [this](const ui::ImageColors &colors) {
        setLabelColors(colors.background.value_or(Qt::black), colors.primary.value_or(Qt::white));
    });
}

void PreviewWindow::setLabelColors(const QColor &background, const QColor &text)
{
    m_labelBackground = background;
    m_labelText = text;
    // Without a compositor the plate under the name is painted by the window itself.
    const QString fill = m_translucent ? colorCss(background) : u"transparent"_s;
    const QColor textColor = m_translucent ? text : readableOn(plateColor(), text);
    const QString sheet = u"background-color: %1; color: %2; border-radius: 9px;"_s.arg(fill, colorCss(textColor));
    // Each showing asks again; a sheet set anew would polish the name again.
    if (sheet != m_label->styleSheet())
        m_label->setStyleSheet(sheet);
    update();
}

QColor PreviewWindow::outlineColor() const
{
    QColor outline = m_blurLayer.backgroundColor.isValid() ? m_blurLayer.backgroundColor : QColor(Qt::darkGray);
    outline.setAlphaF(1);
    return outline;
}

QColor PreviewWindow::plateColor() const
{
    return over(m_labelBackground, outlineColor());
}

QRect PreviewWindow::namePlate() const
{
    QRect plate;
    for (const QWidget *part : {static_cast<const QWidget *>(m_iconView), static_cast<const QWidget *>(m_label)}) {
        if (part->isVisibleTo(this) && !part->geometry().isEmpty())
            plate |= part->geometry().translated(m_content->pos());
    }
    return plate.isEmpty() ? plate : plate.adjusted(-kStackSpacing, -kStackSpacing, kStackSpacing, kStackSpacing);
}

void PreviewWindow::updateShape()
{
    if (m_translucent) {
        roundOverlayCorners(this, m_blurLayer.cornerRadius);
        return;
    }
    const qreal radius = m_blurLayer.cornerRadius;
    const auto rounded = [radius](const QRectF &rect) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        return QRegion(path.toFillPolygon().toPolygon());
    };
    const QRectF outer = m_content->geometry();
    QRegion shape = rounded(outer) - rounded(outer.adjusted(outlineWidth, outlineWidth, -outlineWidth, -outlineWidth));
    if (const QRect plate = namePlate(); !plate.isEmpty())
        shape |= rounded(plate);
    setMask(shape);
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        updateLabelText();
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (!m_placing)
            updateShape();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::updateLabelText()
{
    // The name takes what the icon leaves of the frame's width (the window's before any frame).
    int available = (m_shownFrame.isEmpty() ? width() : m_shownFrame.width()) - 2 * kStackMargin - 2 * int(m_label->padding().width());
    if (!m_icon.isNull())
        available -= m_iconView->sizeHint().width() + kStackSpacing;
    const QString name = m_appName.value_or(QString());
    // Measured once per name: a glide asks at every step, and mostly the whole name fits.
    if (m_nameWidth.name != name || m_nameWidth.font != m_label->font())
        m_nameWidth = {name, m_label->font(), m_label->fontMetrics().horizontalAdvance(name)};
    const bool fits = available <= 0 || m_nameWidth.width <= available;
    const QString text = fits ? name : m_label->fontMetrics().elidedText(name, Qt::ElideRight, available);
    if (text != m_label->text())
        m_label->setText(text);
}

// Before it is given a frame the content fills the window.
void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_shownFrame.isEmpty())
        m_content->setGeometry(rect());
}

void PreviewWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_translucent) {
        m_blurLayer.paint(painter, rect(), true);
        return;
    }
    // Opaque: the frame in the appearance's tint, the icon on a panel as the
    // glass would show it, the name on its plate in the icon's colours. Only
    // the frame and its corners are filled: the shape hides the middle.
    const QRect frame = m_content->geometry();
    const int edge = outlineWidth + 1;
    const int corner = edge + qCeil(m_blurLayer.cornerRadius);
    const QRegion middle = QRegion(frame.adjusted(corner, edge, -corner, -edge))
        + QRegion(frame.adjusted(edge, corner, -edge, -corner));
    for (const QRect &band : QRegion(frame) - middle)
        painter.fillRect(band, outlineColor());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect plate = namePlate();
    if (plate.isEmpty())
        return;
    painter.setPen(Qt::NoPen);
    painter.fillRect(plate, m_dark ? QColor(44, 44, 46) : QColor(236, 236, 238));
    if (m_label->isVisibleTo(this)) {
        painter.setBrush(plateColor());
        painter.drawRoundedRect(m_label->geometry().translated(m_content->pos()), m_blurLayer.cornerRadius,
                                m_blurLayer.cornerRadius);
    }
}

} // namespace paneo
