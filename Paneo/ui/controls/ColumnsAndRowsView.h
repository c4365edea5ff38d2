#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace paneo {
class DisplayManager;
}

namespace paneo::ui {

class StepperView;

// Two steppers side by side, for a display grid's columns and rows, 1 to 20
// each and wrapping.
class ColumnsAndRowsView : public QWidget
{
    Q_OBJECT

public:
    explicit ColumnsAndRowsView(QWidget *parent = nullptr);

    // Called with (new columns, none) or (none, new rows) on each step.
    std::function<void(std::optional<int> columns, std::optional<int> rows)> handler;

    StepperView *columns() const { return m_columns; }
    StepperView *rows() const { return m_rows; }

    // Shows each value given; leaves the other stepper alone. Calls nothing.
    void setValues(std::optional<int> columns, std::optional<int> rows);

    // Shows the configuration of the display the manager selects and sends
    // each step to the manager for the display at displayIndex().
    void connectTo(DisplayManager *manager, std::function<int()> displayIndex);

private:
    StepperView *m_columns;
    StepperView *m_rows;
};

} // namespace paneo::ui
