#pragma once

#include "drawing/Icon.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace paneo::ui {

class Stepper;

// One row of icon, title, value and stepper. The owner shows a value by
// setting the stepper's value and writing its text into valueLabel; the
// view does not update the label itself.
class StepperView : public QWidget
{
    Q_OBJECT

public:
    StepperView(Icon icon, const QString &title, int maximum, int minimum, QWidget *parent = nullptr);

    // Called with the stepper's new value each time the user steps it.
    std::function<void(int)> handler;

    QLabel *iconView() const { return m_iconView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }
    Stepper *stepper() const { return m_stepper; }

private:
    void stepperChanged();

    QLabel *m_iconView;
    QLabel *m_titleLabel;
    QLabel *m_valueLabel;
    Stepper *m_stepper;
};

} // namespace paneo::ui
