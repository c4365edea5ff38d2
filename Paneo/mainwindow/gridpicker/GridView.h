#pragma once

#include "gridpicker/SelectionState.h"
#include "gridpicker/SelectionView.h"
#include "screens/DisplayConfiguration.h"

#include <QList>
#include <QPointer>
#include <functional>

namespace paneo {

class GridCell;

// The cell picker over one display's picture: equal cells, columns by rows
// of the display's configuration. The user points at a cell, clicks one or
// drags a band across several; each new state goes to selectedConfiguration.
class GridView : public SelectionView
{
    Q_OBJECT

public:
    static constexpr int spacing = 2;

    explicit GridView(const GridPickerContext &context, QWidget *parent = nullptr);
    ~GridView() override;

    // Replaces every cell with those of the configuration.
    void configure(const DisplayConfiguration &configuration);

    const SelectionState &selectionState() const { return m_selectionState; }
    // Reports a state that differs from the last one.
    void setSelectionState(const SelectionState &state);

    // Receives each new state.
    std::function<void(const SelectionState &)> selectedConfiguration;

    // Every cell, row by row from the top, each row from the left.
    const QList<GridCell *> &allViews() const { return m_allViews; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    // The frame of each cell in a grid of that size, in the same order as allViews().
    static QList<QRect> cellFrames(const QSize &size, int columns, int rows);

protected:
    void updateSelection() override;
    void finishSelection() override;
    void cancelSelection() override;

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuildCells(const DisplayConfiguration &configuration);
    void layoutCells();
    void cellHovered(const IndexPath &indexPath);
    void cellClicked(const IndexPath &indexPath);
    GridCell *cellAt(const QPointF &position) const;
    static void deselect(GridCell *cell);

    SelectionState m_selectionState;
    QList<GridCell *> m_allViews;
    int m_columns = 0;
    int m_rows = 0;
    // The cell a press began on: its click if the mouse goes up on it unmoved.
    QPointer<GridCell> m_pressedCell;
    QPointF m_pressPosition;
};

} // namespace paneo
