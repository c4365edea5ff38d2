// Steppers, sliders with resting points and star ratings, and the display
// configuration they edit.

#include "config/AppSettingsStream.h"
#include "controls/ColumnsAndRowsView.h"
#include "screens/DisplayManager.h"
#include "controls/PanGestureView.h"
#include "controls/RatingView.h"
#include "controls/Stepper.h"
#include "controls/StepperView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace paneo::ui;

namespace {

QToolButton *arrow(Stepper *stepper, Qt::ArrowType type)
{
    for (QToolButton *button : stepper->findChildren<QToolButton *>()) {
        if (button->arrowType() == type)
            return button;
    }
    return nullptr;
}

// Pointer events at exact (fractional) positions, as a drag delivers them.
void send(QWidget *view, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, view->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

struct Report {
    PanGestureView::State::Kind kind;
    qreal value;
    QPointF point;

    friend bool operator==(const Report &a, const Report &b)
    {
        return a.kind == b.kind && a.value == b.value && a.point == b.point;
    }
    friend std::ostream &operator<<(std::ostream &out, const Report &r)
    {
        return out << (r.kind == PanGestureView::State::pan ? "pan " : "finished ") << r.value << " @ ("
                   << r.point.x() << ", " << r.point.y() << ")";
    }
};

class PanRecorder
{
public:
    explicit PanRecorder(PanGestureView::Direction direction)
    {
        view.direction = direction;
        view.resize(400, 40);
        view.panHandler = [this](PanGestureView::State state, QPointF point) {
            reports.push_back({state.kind, state.value, point});
        };
    }

    // Presses at x = 200, moves by the translations given, and lets go at the last.
    void drag(const QList<qreal> &translations, bool release = true)
    {
        const QPointF start(200, 20);
        send(&view, QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (qreal dx : translations)
            send(&view, QEvent::MouseMove, start + QPointF(dx, 0), Qt::LeftButton);
        if (release)
            send(&view, QEvent::MouseButtonRelease, start + QPointF(translations.last(), 0), Qt::NoButton);
    }

    PanGestureView view;
    std::vector<Report> reports;
};

constexpr auto pan = PanGestureView::State::pan;
constexpr auto finished = PanGestureView::State::finished;

} // namespace

TEST(StepperView, WrapsFromTheMaximumToTheMinimumAndReportsTheValue)
{
    StepperView view(Icon::columns, QStringLiteral("Columns:"), 20, 1);
    std::vector<int> values;
    view.handler = [&](int value) { values.push_back(value); };
    EXPECT_EQ(view.valueLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(view.height(), 21);

    view.stepper()->setValue(20);
    QTest::mouseClick(arrow(view.stepper(), Qt::UpArrow), Qt::LeftButton);
    QTest::mouseClick(arrow(view.stepper(), Qt::DownArrow), Qt::LeftButton);
    EXPECT_EQ(values, (std::vector<int>{1, 20}));
    // The owner writes the label, not the view.
    EXPECT_EQ(view.valueLabel()->text(), QStringLiteral("1"));

    Stepper plain;
    plain.setMaximum(3);
    plain.setValue(3);
    plain.stepUp();
    EXPECT_EQ(plain.value(), 3) << "without wrapping the value stops at the end";
}

TEST(ColumnsAndRowsView, ReportsEachStepperOnItsOwn)
{
    ColumnsAndRowsView view;
    std::vector<std::pair<std::optional<int>, std::optional<int>>> calls;
    view.handler = [&](std::optional<int> columns, std::optional<int> rows) { calls.emplace_back(columns, rows); };

    view.setValues(4, 1);
    EXPECT_EQ(view.columns()->valueLabel()->text(), QStringLiteral("4"));
    EXPECT_EQ(view.rows()->valueLabel()->text(), QStringLiteral("1"));
    EXPECT_TRUE(calls.empty()) << "setting values reports nothing";

    view.columns()->stepper()->stepUp();
    view.rows()->stepper()->stepDown();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(std::optional<int>(5), std::optional<int>()));
    EXPECT_EQ(calls[1], std::make_pair(std::optional<int>(), std::optional<int>(20)));

    view.setValues(6, std::nullopt);
    EXPECT_EQ(view.columns()->valueLabel()->text(), QStringLiteral("6"));
    EXPECT_EQ(view.rows()->stepper()->value(), 20);
    EXPECT_EQ(calls.size(), 2u);

    view.handler = nullptr;
    view.columns()->stepper()->stepUp();
    EXPECT_EQ(calls.size(), 2u);
}

TEST(ColumnsAndRowsView, ReadsAndWritesTheSelectedDisplaysConfiguration)
{
    paneo::AppSettingsStream settings;
    paneo::Display display;
    display.id = 7;
    display.uuid = QStringLiteral("6B1C3F0E-0000-5000-8000-000000000001");
    display.rect = QRectF(0, 0, 1920, 1080);
    paneo::DisplayManager manager(&settings, {[=] { return QList<paneo::Display>{display}; },
                                              [] { return QList<paneo::ScreenInfo>{}; }});

    ColumnsAndRowsView view;
    view.connectTo(&manager, [] { return 0; });
    manager.selectDisplay(0);
    const paneo::DisplayConfiguration initial = manager.currentConfiguration().value(display.uuid);
    EXPECT_EQ(view.columns()->valueLabel()->text(), QString::number(initial.columns));
    EXPECT_EQ(view.rows()->valueLabel()->text(), QString::number(initial.rows));

    view.columns()->stepper()->stepUp();
    view.rows()->stepper()->stepDown();
    const paneo::DisplayConfiguration changed = manager.currentConfiguration().value(display.uuid);
    EXPECT_EQ(changed.columns, initial.columns + 1);
    EXPECT_EQ(changed.rows, initial.rows - 1);
}

TEST(PanGestureView, TurnsDragsIntoValuesAndRestingPoints)
{
    using Direction = PanGestureView::Direction;
    const Direction right{Direction::right, {0, 200}};
    const Direction left{Direction::left, {-200, 0}};
    const struct {
        const char *name;
        Direction direction;
        QList<qreal> translations;
        std::vector<Report> expected;
    } cases[] = {
        // The first move begins the drag and reports nothing.
        {"right, within its range", right, {1, 150}, {{pan, 300, {0, 0}}, {finished, 300, {100, 0}}}},
        {"right, the wrong way", right, {-1, -20}, {{pan, 0, {0, 0}}, {finished, 0, {0, 0}}}},
        {"left, halves away from zero", left, {-1, -30.25}, {{pan, -61, {0, 0}}, {finished, -61, {-30.25, 0}}}},
        {"left, past half its range", left, {-1, -150}, {{pan, -300, {0, 0}}, {finished, -300, {-100, 0}}}},
        {"left, the wrong way", left, {1, 10}, {{pan, 0, {0, 0}}, {finished, 0, {0, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PanRecorder recorder(c.direction);
        recorder.drag(c.translations);
        EXPECT_EQ(recorder.reports, c.expected);
    }
}

TEST(PanGestureView, ANewDragGoesOnFromTheLastRestingPoint)
{
    PanRecorder recorder({PanGestureView::Direction::right, {0, 200}});
    recorder.drag({1, 150});
    recorder.reports.clear();
    recorder.drag({1, 10});
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{pan, 220, {100, 0}}, {finished, 220, {100, 0}}}));

    // A click is no drag.
    recorder.reports.clear();
    send(&recorder.view, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    send(&recorder.view, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_TRUE(recorder.reports.empty());
}

TEST(PanGestureView, ACancelledDragKeepsTheRestingPoint)
{
    PanRecorder recorder({PanGestureView::Direction::right, {0, 200}});
    recorder.view.lastPoint = QPointF(40, 0);
    recorder.view.show();
    recorder.drag({1, 30}, false);
    recorder.view.hide();
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{pan, 140, {40, 0}}, {pan, 140, {40, 0}}}));
    EXPECT_EQ(recorder.view.lastPoint, QPointF(40, 0));
    EXPECT_EQ(recorder.view.focusPolicy(), Qt::NoFocus);
}

TEST(PanGestureView, PointsAreOrderedByXAlone)
{
    EXPECT_TRUE(compareByX({1, 100}, {2, -5}) < 0);
    EXPECT_TRUE(compareByX({2, 100}, {2, -5}) == 0);
}

TEST(RatingView, ClickingAStarTurnsOnItAndTheOnesBefore)
{
    RatingView view;
    ASSERT_EQ(view.buttons().size(), 5);
    const auto checked = [&] {
        QList<bool> states;
        for (StarButton *button : view.buttons())
            states.append(button->isChecked());
        return states;
    };
    QTest::mouseClick(view.buttons()[2], Qt::LeftButton);
    EXPECT_EQ(checked(), (QList<bool>{true, true, true, false, false}));
    QTest::mouseClick(view.buttons()[0], Qt::LeftButton);
    EXPECT_EQ(checked(), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(view.buttons()[4]->star(), 5);
    EXPECT_EQ(view.buttons()[4]->sizeHint(), QSize(24, 24));
}
