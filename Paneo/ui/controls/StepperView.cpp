/*
 * Lays out an icon, a title label, a value label and a Stepper in one row of fixed height. Each
 * user step is passed to the public handler with the stepper's new value. The stepper is always
 * set to wrap.
 */
#include "controls/StepperView.h"

#include "controls/Stepper.h"

#include <QHBoxLayout>
#include <QLabel>

namespace paneo::ui {

StepperView::StepperView(Icon icon, const QString &title, int maximum, int minimum, QWidget *parent)
    : QWidget(parent)
    , m_iconView(new QLabel(this))
    , m_titleLabel(new QLabel(title, this))
    , m_valueLabel(new QLabel(this))
    , m_stepper(new Stepper(this))
{
    // The palette configuration's colours are replaced by the highlight tint, but each part keeps
    // its alpha, so a half-opacity secondary part stays half-opaque.
    m_iconView->setPixmap(symbolImage(paletteConfiguration(), palette().color(QPalette::Highlight), icon));
    m_iconView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_titleLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_valueLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

    m_stepper->setMaximum(maximum);
    m_stepper->setMinimum(minimum);
    m_stepper->setValueWraps(true);
    connect(m_stepper, &Stepper::action, this, &StepperView::stepperChanged);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *view : {static_cast<QWidget *>(m_iconView), static_cast<QWidget *>(m_titleLabel),
                          static_cast<QWidget *>(m_valueLabel), static_cast<QWidget *>(m_stepper)})
        layout->addWidget(view, 0, Qt::AlignVCenter);
    m_valueLabel->setText(QString::number(m_stepper->value()));
    setFixedHeight(21);
}

void StepperView::stepperChanged()
{
    // With no handler set, a step changes only the stepper's own value.
    if (handler)
        handler(m_stepper->value());
}

} // namespace paneo::ui
