#pragma once

#include <QWidget>

class QToolButton;

namespace paneo::ui {

// A pair of small arrow buttons that step an integer up and down by one,
// wrapping from the maximum to the minimum and back when asked to.
class Stepper : public QWidget
{
    Q_OBJECT

public:
    explicit Stepper(QWidget *parent = nullptr);

    int value() const { return m_value; }
    // Held within the range; sends nothing.
    void setValue(int value);
    int minimum() const { return m_minimum; }
    void setMinimum(int minimum);
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    bool valueWraps() const { return m_valueWraps; }
    void setValueWraps(bool wraps) { m_valueWraps = wraps; }

    // What a click on the up or down arrow does.
    void stepUp() { step(1); }
    void stepDown() { step(-1); }

Q_SIGNALS:
    // The user stepped the value.
    void action();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(int delta);

    QToolButton *m_up;
    QToolButton *m_down;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    bool m_valueWraps = false;
};

} // namespace paneo::ui
