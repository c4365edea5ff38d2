#include "gridpicker/GridView.h"

#include "gridpicker/BandView.h"
#include "gridpicker/GridCell.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>

namespace paneo {

namespace {

// Rectangles that share area. An empty band (a drag along one axis only)
// meets nothing, where QRect::intersects would count its line.
bool overlaps(const QRect &a, const QRect &b)
{
    return !a.isEmpty() && !b.isEmpty() && a.intersects(b);
}

// Grows the span to take in the cell.
void include(std::optional<SelectionIndexPath> &span, const IndexPath &path)
{
    if (!span) {
        span = SelectionIndexPath{path, path};
        return;
    }
    if (indexPathLess(path, span->min))
        span->min = path;
    if (indexPathLess(span->max, path))
        span->max = path;
}

} // namespace

GridView::GridView(const GridPickerContext &context, QWidget *parent)
    : SelectionView(context, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

GridView::~GridView() = default;

void GridView::configure(const DisplayConfiguration &configuration)
{
    rebuildCells(configuration);
    layoutCells();
}

void GridView::rebuildCells(const DisplayConfiguration &configuration)
{
    qDeleteAll(m_allViews);
    m_allViews.clear();
    // Stored configurations are checked when read; a grid without cells is refused here too.
    m_columns = std::max(configuration.columns, 0);
    m_rows = std::max(configuration.rows, 0);
    m_allViews.reserve(qsizetype(m_columns) * m_rows);
    const QPointer<GridView> grid(this);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            auto *cell = new GridCell({column, row}, configuration, context().settings, this);
            cell->hover = [grid](const IndexPath &indexPath) {
                if (grid)
                    grid->cellHovered(indexPath);
            };
            cell->singleSelection = [grid](const IndexPath &indexPath) {
                if (grid)
                    grid->cellClicked(indexPath);
            };
            cell->show();
            cell->flash();
            m_allViews.append(cell);
        }
    }
    // The band stays above the cells.
    bandView()->raise();
}

QList<QRect> GridView::cellFrames(const QSize &size, int columns, int rows)
{
    QList<QRect> frames;
    const QRectF content = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(spacing, spacing, -spacing, -spacing);
    if (columns <= 0 || rows <= 0)
        return frames;
    const qreal cellWidth = (content.width() - (columns - 1) * spacing) / columns;
    const qreal cellHeight = (content.height() - (rows - 1) * spacing) / rows;
    const bool empty = cellWidth <= 0 || cellHeight <= 0;
    frames.reserve(qsizetype(columns) * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (empty) {
                frames.append(QRect());
                continue;
            }
            const qreal left = content.left() + column * (cellWidth + spacing);
            const qreal top = content.top() + row * (cellHeight + spacing);
            const int x = qRound(left), y = qRound(top);
            frames.append(QRect(x, y, qRound(left + cellWidth) - x, qRound(top + cellHeight) - y));
        }
    }
    return frames;
}

void GridView::layoutCells()
{
    const QList<QRect> frames = cellFrames(size(), m_columns, m_rows);
    for (qsizetype i = 0; i < m_allViews.size() && i < frames.size(); ++i)
        m_allViews[i]->setGeometry(frames[i]);
}

void GridView::resizeEvent(QResizeEvent *event)
{
    SelectionView::resizeEvent(event);
    layoutCells();
}

void GridView::setSelectionState(const SelectionState &state)
{
    if (state == m_selectionState)
        return;
    m_selectionState = state;
    if (selectedConfiguration)
        selectedConfiguration(state);
}

void GridView::updateSelection()
{
    const QRect band = this->band().value_or(QRect());
    std::optional<SelectionIndexPath> covered;
    for (GridCell *cell : std::as_const(m_allViews)) {
        if (overlaps(cell->geometry(), band)) {
            if (!cell->isSelected()) {
                cell->setHighlighted(true);
                cell->setSelected(true);
            }
            include(covered, cell->indexPath());
        } else if (cell->isSelected()) {
            deselect(cell);
        }
    }
    // A band in the gaps, outside the cells or without area (a drag along one
    // axis) covers nothing: the span shown before is taken back.
    setSelectionState(covered ? SelectionState::selection(*covered) : SelectionState::none());
}

void GridView::finishSelection()
{
    std::optional<SelectionIndexPath> selected;
    for (GridCell *cell : std::as_const(m_allViews)) {
        if (cell->isSelected())
            include(selected, cell->indexPath());
    }
    if (!selected)
        return;
    setSelectionState(SelectionState::finish(*selected));
    for (GridCell *cell : std::as_const(m_allViews)) {
        if (cell->isSelected())
            deselect(cell);
    }
}

void GridView::cancelSelection()
{
    SelectionView::cancelSelection();
    m_pressedCell.clear();
    for (GridCell *cell : std::as_const(m_allViews)) {
        if (cell->isSelected())
            deselect(cell);
    }
    setSelectionState(SelectionState::none());
}

void GridView::deselect(GridCell *cell)
{
    cell->setHighlighted(false);
    cell->setSelected(false);
}

void GridView::cellHovered(const IndexPath &indexPath)
{
    if (mouseDownLocation())
        return;
    setSelectionState(SelectionState::selection({indexPath, indexPath}));
}

void GridView::cellClicked(const IndexPath &indexPath)
{
    setSelectionState(SelectionState::finish({indexPath, indexPath}));
}

GridCell *GridView::cellAt(const QPointF &position) const
{
    const QPoint point(int(std::floor(position.x())), int(std::floor(position.y())));
    for (GridCell *cell : m_allViews) {
        if (cell->geometry().contains(point))
            return cell;
    }
    return nullptr;
}

// Cells pass their presses on to the grid, which then receives the whole
// drag; so the grid recognises the cells' clicks: a press and a release on
// the same cell with no drag in between.
void GridView::mousePressEvent(QMouseEvent *event)
{
    SelectionView::mousePressEvent(event);
    m_pressedCell = event->button() == Qt::LeftButton ? cellAt(event->position()) : nullptr;
    m_pressPosition = event->position();
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->position() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
        m_pressedCell.clear();
    SelectionView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    SelectionView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    GridCell *pressed = m_pressedCell;
    m_pressedCell.clear();
    GridCell *under = cellAt(event->position());
    if (under && under != pressed)
        under->ignoreNextEnter();
    if (pressed && under == pressed)
        pressed->onClick();
}

} // namespace paneo
