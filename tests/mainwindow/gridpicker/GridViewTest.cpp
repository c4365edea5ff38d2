// The band of a drag, the grid's cells and the selection states they report:
// spans, clicks, Escape, hovering, the rounded outer corners, and grids too
// small to draw.

#include "GridPickerFixture.h"
#include "gridpicker/GridCell.h"
#include "gridpicker/GridView.h"

#include <QEnterEvent>
#include <QTest>

using namespace paneo;
using namespace paneo::test;

namespace {

class KeySpy : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

class GridViewTest : public GridPickerFixture
{
protected:
    void SetUp() override
    {
        GridPickerFixture::SetUp();
        window.resize(300, 300);
        grid = new GridView(context(), &window);
        // 4 x 4 cells of 49 x 49 from (2, 2), 2 apart: column c starts at 2 + 51c.
        grid->setGeometry(0, 0, 206, 206);
        grid->configure(DisplayConfiguration{});
        grid->selectedConfiguration = [this](const SelectionState &state) { states.append(state); };
        window.show();
    }

    GridCell *cell(int column, int row) const { return grid->allViews().at(row * grid->columns() + column); }

    // Like the window system: to the widget under the point, then up to the
    // grid (which loses fractions of a pixel on the way).
    void press(const QPointF &at)
    {
        QWidget *target = grid->childAt(at.toPoint());
        target = target ? target : grid;
        sendMouse(target, QEvent::MouseButtonPress, target->mapFrom(grid, at.toPoint()));
    }
    void pressOnGrid(const QPointF &at) { sendMouse(grid, QEvent::MouseButtonPress, at); }
    void move(const QPointF &to) { sendMouse(grid, QEvent::MouseMove, to); }
    void release(const QPointF &at) { sendMouse(grid, QEvent::MouseButtonRelease, at); }

    void enter(GridCell *target)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(target, &event);
    }

    static SelectionState selection(IndexPath min, IndexPath max) { return SelectionState::selection({min, max}); }
    static SelectionState finish(IndexPath min, IndexPath max) { return SelectionState::finish({min, max}); }

    QWidget window;
    GridView *grid = nullptr;
    QList<SelectionState> states;
};

} // namespace

TEST_F(GridViewTest, bandSpansTheDragWithWholeNumbersWhicheverWayItGoes)
{
    struct Case {
        QPointF from, to;
        QRect band;
    };
    for (const Case &c : {Case{{10.7, 5.2}, {3.9, 8.8}, QRect(3, 5, 7, 3)},
                          Case{{3.9, 8.8}, {10.7, 5.2}, QRect(3, 5, 7, 3)},
                          Case{{120.2, 150.9}, {20.5, 30.1}, QRect(20, 30, 100, 120)},
                          Case{{7, 7}, {7, 7}, QRect(7, 7, 0, 0)}}) {
        pressOnGrid(c.from);
        move(c.to);
        EXPECT_EQ(grid->band(), c.band) << c.from.x() << "," << c.from.y();
        release(c.to);
    }
}

TEST_F(GridViewTest, aClickGivesExactlyOneFinish)
{
    // Unmoved: the click alone commits the cell.
    press({130, 80});
    EXPECT_TRUE(grid->isObservingEscape());
    release({130, 80});
    EXPECT_EQ(states, QList{finish({2, 1}, {2, 1})});
    EXPECT_FALSE(grid->isObservingEscape());
    EXPECT_FALSE(grid->mouseDownLocation());

    // Moved a little: the band already took the cell; the click repeats nothing.
    states.clear();
    press({30, 30});
    move({31, 31});
    release({31, 31});
    EXPECT_EQ(states, (QList{selection({0, 0}, {0, 0}), finish({0, 0}, {0, 0})}));
}

TEST_F(GridViewTest, dragReportsItsSpanThenCommitsItAndClearsTheCells)
{
    press({60, 10});
    move({80, 30});
    move({120, 70});
    move({121, 71}); // the same block: nothing new
    EXPECT_TRUE(cell(1, 0)->isSelected() && cell(2, 1)->isSelected());
    EXPECT_EQ(cell(2, 1)->alpha(), GridCell::highlightedAlpha);
    EXPECT_FALSE(cell(3, 1)->isSelected());
    release({121, 71});
    EXPECT_EQ(states, (QList{selection({1, 0}, {1, 0}), selection({1, 0}, {2, 1}), finish({1, 0}, {2, 1})}));
    for (GridCell *each : grid->allViews()) {
        EXPECT_FALSE(each->isSelected());
        EXPECT_FALSE(each->isHighlighted());
        EXPECT_EQ(each->alpha(), GridCell::normalAlpha);
    }
    // With reduced motion the band leaves at once.
    EXPECT_FALSE(grid->band());
}

TEST_F(GridViewTest, bandOverNoCellReportsNone)
{
    // Verifies that a band covering no cell takes back the span shown before,
    // so the host hides its preview, and that its release commits nothing.
    // Between columns 0 and 1 (x 51...52), a band of no width, and a
    // perfectly horizontal drag (no height).
    for (const auto &[from, to] : {std::pair{QPointF(51, 10), QPointF(53, 120)},
                                   {QPointF(30, 10), QPointF(30.6, 120)},
                                   {QPointF(30, 10), QPointF(180, 10)}}) {
        SCOPED_TRACE(testing::Message() << "from " << from.x() << "," << from.y() << " to " << to.x() << "," << to.y());
        enter(cell(3, 3));
        states.clear();
        press(from);
        move(to);
        release(to);
        EXPECT_EQ(states, QList{SelectionState::none()});
        for (GridCell *each : grid->allViews())
            EXPECT_FALSE(each->isSelected());
    }

    // A drag back to its start covers no cell: it takes back its span, and
    // its release is no click.
    states.clear();
    press({60, 10});
    move({70, 20});
    move({60, 10});
    release({60, 10});
    EXPECT_EQ(states, (QList{selection({1, 0}, {1, 0}), SelectionState::none()}));
}

TEST_F(GridViewTest, escapeCancelsTheDragAndIsSwallowed)
{
    KeySpy other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    press({60, 10});
    move({120, 70});
    states.clear();

    QTest::keyClick(other.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(other.keys, 0) << "Escape went on to the application";
    EXPECT_EQ(states, QList{SelectionState::none()});
    EXPECT_FALSE(grid->isObservingEscape());
    for (GridCell *each : grid->allViews())
        EXPECT_FALSE(each->isSelected());
    for (GridCell *covered : {cell(1, 0), cell(2, 0), cell(1, 1), cell(2, 1)})
        EXPECT_FALSE(covered->isHighlighted());

    // The button is still down: later drags and the release report nothing.
    move({180, 180});
    release({180, 180});
    EXPECT_EQ(states, QList{SelectionState::none()});

    // Without a drag, Escape is the application's.
    QTest::keyClick(other.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(other.keys, 1);
}

TEST_F(GridViewTest, escapeObserverNeverOutlivesItsDrag)
{
    // A press whose release went elsewhere, then another press: one observer.
    press({60, 10});
    press({60, 10});
    EXPECT_TRUE(grid->isObservingEscape());
    move({120, 70});
    states.clear();

    // Hiding ends the drag: the observer stops and the host hears the cancel.
    window.hide();
    EXPECT_FALSE(grid->isObservingEscape());
    EXPECT_FALSE(grid->mouseDownLocation());
    EXPECT_EQ(states, QList{SelectionState::none()});
    KeySpy other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::keyClick(other.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(other.keys, 1);
}

TEST_F(GridViewTest, pointingReportsEachCellOnceAndNothingDuringADrag)
{
    enter(cell(3, 2));
    enter(cell(3, 2));
    EXPECT_EQ(states, QList{selection({3, 2}, {3, 2})});
    EXPECT_TRUE(cell(3, 2)->isHighlighted());

    press({60, 10});
    enter(cell(0, 3));
    EXPECT_EQ(states.size(), 1);
    release({60, 10});
}

TEST_F(GridViewTest, onlyTheOuterCornersOfTheGridAreRound)
{
    struct Case {
        qint64 columns, rows, column, row;
        int mask;
    };
    for (const Case &c : {Case{1, 1, 0, 0, 15},
                          Case{4, 1, 0, 0, 1 + 4}, Case{4, 1, 3, 0, 2 + 8}, Case{4, 1, 1, 0, 0},
                          Case{1, 3, 0, 0, 1 + 2}, Case{1, 3, 0, 2, 8 + 4}, Case{1, 3, 0, 1, 0},
                          Case{4, 4, 0, 0, 1}, Case{4, 4, 3, 0, 2}, Case{4, 4, 3, 3, 8}, Case{4, 4, 0, 3, 4},
                          Case{4, 4, 1, 1, 0}, Case{4, 4, 3, 1, 0}}) {
        EXPECT_EQ(GridCell::cornerMask({c.column, c.row}, c.columns, c.rows).rawValue, c.mask)
            << c.columns << "x" << c.rows << " cell " << c.column << "," << c.row;
    }
    // The cells carry their mask into the drawn shape.
    grid->configure(gridOf(1, 3));
    EXPECT_EQ(grid->allViews().first()->cellLayer().maskedCorners.rawValue, 3);
}

TEST_F(GridViewTest, cellsShareTheGridEquallyAndTinyGridsDrawNothing)
{
    const QList<QRect> frames = GridView::cellFrames(QSize(300, 170), 20, 20);
    ASSERT_EQ(frames.size(), 400);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_FALSE(frames[i].isEmpty()) << i;
        EXPECT_LE(std::abs(frames[i].width() - frames[0].width()), 1) << i;
        if (i % 20) {
            EXPECT_EQ(frames[i].left() - frames[i - 1].right() - 1, 2) << "gap before cell " << i;
        }
    }
    EXPECT_EQ(frames.last().right(), 300 - 2 - 1);

    for (const QSize &size : {QSize(0, 0), QSize(3, 3), QSize(40, 0)}) {
        for (const QRect &frame : GridView::cellFrames(size, 20, 20))
            EXPECT_TRUE(frame.isEmpty()) << size.width() << "x" << size.height();
    }
    EXPECT_TRUE(GridView::cellFrames(QSize(300, 170), 0, 4).isEmpty());

    grid->configure(gridOf(0, 4));
    EXPECT_TRUE(grid->allViews().isEmpty());
    grid->configure(gridOf(20, 20));
    grid->resize(0, 0);
    grid->grab(); // paints nothing, divides by nothing
    press({0, 0});
    move({0, 0});
    release({0, 0});
    EXPECT_TRUE(states.isEmpty());
}
