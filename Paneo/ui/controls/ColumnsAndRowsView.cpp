/*
 * Lays out the column and row steppers side by side and funnels their steps into one handler that
 * reports which of the two changed. connectTo wires the view both ways with a DisplayManager:
 * configurations it emits update the steppers, and each step becomes a partial update for the
 * display chosen by displayIndex at that moment.
 */
#include "controls/ColumnsAndRowsView.h"

#include "controls/Stepper.h"
#include "controls/StepperView.h"

#include "screens/DisplayManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace paneo::ui {

namespace {

void showValue(StepperView *view, std::optional<int> value)
{
    // An absent value leaves this stepper as it is.
    if (!value)
        return;
    // The stepper and its label are set separately; both are needed for the shown number to match.
    view->stepper()->setValue(*value);
    view->valueLabel()->setText(QString::number(*value));
}

} // namespace

ColumnsAndRowsView::ColumnsAndRowsView(QWidget *parent)
    : QWidget(parent)
    , m_columns(new StepperView(Icon::columns, tr("Columns:", "Preferences window. Stepper"), 20, 1, this))
    , m_rows(new StepperView(Icon::rows, tr("Rows:", "Preferences window. Stepper"), 20, 1, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // The stepper handlers read handler when they fire, so it may be set or replaced after
    // construction; the weak pointer guards against a destroyed view.
    QPointer<ColumnsAndRowsView> self(this);
    m_columns->handler = [self](int value) {
        if (self && self->handler)
            self->handler(value, std::nullopt);
    };
    m_rows->handler = [self](int value) {
        if (self && self->handler)
            self->handler(std::nullopt, value);
    };
    layout->addWidget(m_columns);
    layout->addWidget(m_rows);
}

void ColumnsAndRowsView::setValues(std::optional<int> columns, std::optional<int> rows)
{
    showValue(m_columns, columns);
    showValue(m_rows, rows);
}

void ColumnsAndRowsView::connectTo(DisplayManager *manager, std::function<int()> displayIndex)
{
    connect(manager, &DisplayManager::configuration, this,
            [this](const std::optional<DisplayConfiguration> &configuration) {
                // A null configuration is ignored and the steppers keep their values.
                if (configuration)
                    setValues(configuration->columns, configuration->rows);
            });
    // The manager publishes nothing for an update: the steppers show the stored values themselves.
    handler = [this, manager = QPointer<DisplayManager>(manager), displayIndex = std::move(displayIndex)](
                  std::optional<int> columns, std::optional<int> rows) {
        if (!manager)
            return;
        DisplayManager::Update update;
        update.columns = columns;
        update.rows = rows;
        manager->updateConfiguration(update, displayIndex());
        setValues(columns, rows);
    };
}

} // namespace paneo::ui
