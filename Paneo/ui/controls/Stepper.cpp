/*
 * Two small arrow buttons, stacked with no margin or spacing, auto-repeat while held and step the
 * value by plus or minus one. The Up and Down keys do the same when the widget has tab focus. The
 * value is kept between the minimum and maximum in two ways: the setters clamp it, and step()
 * clamps or wraps it. Only step() emits action().
 */
#include "controls/Stepper.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace paneo::ui {

namespace {

QToolButton *arrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(13, 10);
    return button;
}

} // namespace

Stepper::Stepper(QWidget *parent)
    : QWidget(parent)
    , m_up(arrowButton(Qt::UpArrow, this))
    , m_down(arrowButton(Qt::DownArrow, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_up, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(m_down, &QToolButton::clicked, this, &Stepper::stepDown);
}

void Stepper::setValue(int value)
{
    // If the maximum is below the minimum, the minimum wins. With minimum 5 and maximum 3, any
    // value becomes 5.
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
}

void Stepper::setMinimum(int minimum)
{
    m_minimum = minimum;
    setValue(m_value);
}

void Stepper::setMaximum(int maximum)
{
    m_maximum = maximum;
    setValue(m_value);
}

void Stepper::step(int delta)
{
    int next = m_value + delta;
    // A step past either end lands on the opposite end when wrapping, and stays at the near end
    // when not.
    if (next > m_maximum)
        next = m_valueWraps ? m_minimum : m_maximum;
    else if (next < m_minimum)
        next = m_valueWraps ? m_maximum : m_minimum;
    m_value = next;
    Q_EMIT action();
}

void Stepper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        stepUp();
    else if (event->key() == Qt::Key_Down)
        stepDown();
    else
        QWidget::keyPressEvent(event);
}

} // namespace paneo::ui
