#include "ToolTipViewController.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace paneo {

namespace {

constexpr int kShowMoreSpacing = 8;

// Gives the content a fixed size within the width: a label its fitted text
// size, any other widget the width and the height it needs at that width.
void applySizingRule(QWidget *content, int width)
{
    if (auto *label = qobject_cast<QLabel *>(content)) {
        const QRect fitting = label->fontMetrics().boundingRect(
            QRect(0, 0, width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, label->text());
        label->setFixedSize(std::min(fitting.width(), width), fitting.height());
        return;
    }
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    content->setFixedSize(width, height);
}

int contentWidth(qreal maxWidth, QMargins insets)
{
    return int(std::floor(maxWidth)) - insets.left() - insets.right();
}

} // namespace

ToolTipViewController::ToolTipViewController(const std::optional<QString> &text, QWidget *customView,
                                             QMargins contentInsets, std::optional<qreal> maxWidth,
                                             Tooltip::Callback onShowMoreClick, Tooltip::Callback onClick,
                                             QWidget *parent)
    : QWidget(parent)
    , m_onShowMoreClick(std::move(onShowMoreClick))
    , m_onClick(std::move(onClick))
{
    if (customView)
        loadCustomView(customView, contentInsets, maxWidth);
    else
        loadTextView(text.value_or(QString()), contentInsets, maxWidth);
}

void ToolTipViewController::loadCustomView(QWidget *view, QMargins insets, std::optional<qreal> maxWidth)
{
    if (maxWidth)
        applySizingRule(view, contentWidth(*maxWidth, insets));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(insets);
    layout->addWidget(view);
}

void ToolTipViewController::loadTextView(const QString &text, QMargins insets, std::optional<qreal> maxWidth)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (maxWidth)
        applySizingRule(label, contentWidth(*maxWidth, insets));

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(insets);
    layout->setSpacing(kShowMoreSpacing);
    layout->addWidget(label);
    if (m_onShowMoreClick) {
        //: Button of a tip that opens more help
        auto *more = new QPushButton(tr("More"), this);
        more->setFlat(true);
        connect(more, &QPushButton::clicked, this, [this] { m_onShowMoreClick(); });
        layout->addWidget(more, 0, Qt::AlignRight);
    }
    m_clickable = true;
}

void ToolTipViewController::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(m_clickable && event->button() == Qt::LeftButton);
}

void ToolTipViewController::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_clickable || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_onClick)
        m_onClick();
}

} // namespace paneo
