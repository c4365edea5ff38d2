/*
 * Draws a screen preview's Dock as a white rounded box holding white 8-pixel squares, one per
 * regular running application, up to six. A box layout lays them out, and its direction follows
 * the orientation. Neither the Dock nor its icons take mouse events. reloadIcons() rebuilds every
 * icon from scratch.
 */
#include "views/DockView.h"

#include "screens/DesktopProbes.h"

#include <QBoxLayout>
#include <QPainter>

namespace paneo {

namespace {

// The Dock and its icons are plain white boxes with a white border.
void paintWhiteBox(QWidget *widget, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    // The half-pixel inset puts the 1-wide pen on pixel centres so the border is not cut at the
    // edges.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

class DockIcon : public QWidget
{
public:
    explicit DockIcon(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override { paintWhiteBox(this, 0); }
};

} // namespace

DockView::DockView(QWidget *parent)
    : QWidget(parent)
    , m_iconsGrid(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconsGrid->setSpacing(2);
    m_iconsGrid->setContentsMargins(3, 3, 3, 3);
    // With a fixed size policy, the view takes the size of its icons plus margins 3 and spacing 2.
    // Three vertical icons give 3+8+3 = 14 wide by 3+8+2+8+2+8+3 = 34 high.
    m_iconsGrid->setSizeConstraint(QLayout::SetMinimumSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DockView::setOrientantion(Qt::Orientation orientation)
{
    m_orientantion = orientation;
    m_iconsGrid->setDirection(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void DockView::reloadIcons()
{
    while (QLayoutItem *item = m_iconsGrid->takeAt(0)) {
        // The icon widget and its layout item are deleted separately, since taking the item out of
        // the layout does not remove the widget.
        delete item->widget();
        delete item;
    }
    // Capped at maximumIcons, so nine applications still give six icons.
    const int count = std::min(DesktopProbes::current().regularApplicationCount(), maximumIcons);
    for (int i = 0; i < count; ++i)
        m_iconsGrid->addWidget(new DockIcon(this));
}

void DockView::paintEvent(QPaintEvent *)
{
    paintWhiteBox(this, 3);
}

} // namespace paneo
