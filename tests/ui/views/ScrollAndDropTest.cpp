// Scroll views, scroll bars and drop targets: offsets, tracking areas, the
// knob, accepted files and highlights.

#include "controls/ActionSegment.h"
#include "views/DropView.h"
#include "views/InsetTextfield.h"
#include <KeyboardShortcuts.h>
#include "views/LoadingView.h"
#include "controls/ProgressIndicator.h"
#include "views/ScrollView.h"
#include "controls/Scroller.h"

#include <WaitUntil.h>

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <SettingsFile.h>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace paneo::ui;
using paneo::test::waitUntil;

namespace {

// A shown scroll view over content ten times its height.
class ScrollViewTest : public testing::Test
{
protected:
    // A 200×100 view over content 1000 high gives the vertical bar room to scroll; it is shown so
    // the sizes take effect.
    ScrollViewTest()
    {
        view.resize(200, 100);
        auto *content = new QWidget;
        content->resize(180, 1000);
        view.setWidget(content);
        view.show();
    }

    ScrollView view;
};

} // namespace

TEST_F(ScrollViewTest, ReportsEachCrossingOfTheTopOffsetOnce)
{

    QList<bool> calls;
    view.didPassTopOffset = [&](bool passed) { calls.append(passed); };
    const struct {
        int offset;
        QList<bool> expected;
    } steps[] = {{5, {}}, {6, {true}}, {40, {}}, {2, {false}}, {0, {}}, {5, {}}, {300, {true}}};
    for (const auto &step : steps) {
        calls.clear();
        view.verticalScrollBar()->setValue(step.offset);
        EXPECT_EQ(calls, step.expected) << "to " << step.offset;
        // startScroll follows the offset directly: it is true exactly when the offset is 6 or
        // more.
        EXPECT_EQ(view.startScroll(), step.offset >= 6);
    }
    // An offset of 300 is well short of the end of the 1000-high content.
    EXPECT_FALSE(view.reachBottom());
}

TEST_F(ScrollViewTest, EveryWheelEventAsksForTrackingAreasAfterScrolling)
{

    QList<int> offsetsSeen;
    // The callback records the offset at the moment it is called, so a value above 0 shows it runs
    // after the scroll is applied.
    view.needsUpdateTrackingAreas = [&] { offsetsSeen.append(view.verticalScrollBar()->value()); };
    for (int i = 0; i < 2; ++i) {
        // One notch of wheel downward, a delta of −120, sent to the viewport like a real wheel
        // event.
        QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    }
    ASSERT_EQ(offsetsSeen.size(), 2);
    EXPECT_GT(offsetsSeen[0], 0);
    // Each event scrolls further and triggers the callback exactly once.
    EXPECT_GT(offsetsSeen[1], offsetsSeen[0]);
}

TEST(Scroller, InsetsTheKnobAcrossTheBar)
{
    Scroller vertical(Qt::Vertical);
    EXPECT_EQ(vertical.type, ScrollerType::vertical);
    // A 15-wide vertical bar insets its knob 6 on each side, leaving width 3; a 15-high horizontal
    // bar insets by 3, leaving height 9; the position along the bar is kept.
    EXPECT_EQ(vertical.knobRect({0, 40, 15, 100}), QRectF(6, 40, 3, 100));
    Scroller horizontal(Qt::Horizontal);
    EXPECT_EQ(horizontal.knobRect({40, 0, 100, 15}), QRectF(40, 3, 100, 9));
}

TEST(Scroller, ShowsWhileUsedAndSettlesAfterwards)
{
    Scroller scroller;
    scroller.setRange(0, 100);
    // alpha is the knob's own level, while alphaValue is the view's opacity; they start at 0 and
    // 1.
    EXPECT_EQ(scroller.alpha(), 0);
    EXPECT_EQ(scroller.alphaValue(), 1.0) << "the view's own opacity is left alone at first";

    QElapsedTimer clock;
    clock.start();
    // A value change shows the knob at full alpha, and after fadeOutDelayMs it fades to
    // restingAlpha.
    scroller.setValue(10);
    EXPECT_EQ(scroller.alpha(), 1.0);
    // The wait allows up to 3000 ms for the fade.
    ASSERT_TRUE(waitUntil([&] { return scroller.alpha() == Scroller::restingAlpha; }, 3000));
    // Coarse timers may fire up to 5 % early; whole milliseconds would round that down.
    EXPECT_GE(clock.nsecsElapsed(), Scroller::fadeOutDelayMs * 0.95 * 1e6);
    // The view's opacity then follows the knob down to the resting level.
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(scroller.alphaValue(), Scroller::restingAlpha); }));

    // The pointer over it keeps it shown; a move shows it at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&scroller, &move);
    EXPECT_EQ(scroller.alpha(), 1.0);
    EXPECT_EQ(scroller.alphaValue(), 1.0);

    scroller.setValue(20);
    // An enter after a change cancels the pending fade; the loop runs 200 ms past the delay to
    // prove it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&scroller, &enter);
    paneo::test::spinEventLoop(Scroller::fadeOutDelayMs + 200);
    EXPECT_EQ(scroller.alpha(), 1.0) << "the pending fade was cancelled";

    // Leaving fades at once, however recent the last change.
    scroller.setValue(30);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&scroller, &leave);
    EXPECT_EQ(scroller.alpha(), Scroller::restingAlpha);
}

namespace {

struct DropFixture {
    // The drop view is a 100×100 child at (50, 50) inside a shown 300×300 container, and each
    // delivered URL is appended to dropped.
    DropFixture()
        : drop(&container)
    {
        container.resize(300, 300);
        drop.setGeometry(50, 50, 100, 100);
        container.show();
        drop.onDrop = [this](const QUrl &url) { dropped.append(url); };
    }

    // Sends a drag event to the container, as Qt does (the view itself takes no pointer events).
    bool sendDrag(QEvent::Type type, const QMimeData &data, QPoint position = {100, 100})
    {
        // Each event starts out ignored, so it ends up accepted only if a handler accepts it.
        if (type == QEvent::Drop) {
            QDropEvent event(position, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            event.ignore();
            QApplication::sendEvent(&container, &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(position, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            event.ignore();
            QApplication::sendEvent(&container, &event);
            // An enter or move counts as taken only when the handler also chose the copy action.
            return event.isAccepted() && event.dropAction() == Qt::CopyAction;
        }
        QDragMoveEvent event(position, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QApplication::sendEvent(&container, &event);
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }

    QWidget container;
    DropView drop;
    QList<QUrl> dropped;
};

// Returns a new QMimeData carrying the URLs; the caller owns it and each use below wraps it in a
// unique_ptr.
QMimeData *files(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace

TEST(DropView, AcceptsPictureFilesByTheirExactExtension)
{
    // Cases: lower-case jpeg, png and jpg are accepted and the path is normalised
    // ("/tmp/x/../b.jpg" becomes "/tmp/b.jpg"); only the first URL is judged; an upper-case
    // extension, gif and plain text are refused.
    const auto file = [](const char *path) { return QUrl::fromLocalFile(QString::fromLatin1(path)); };
    const struct {
        const char *name;
        std::unique_ptr<QMimeData> data;
        std::optional<QUrl> delivered;
    } cases[] = {
        {"jpeg", std::unique_ptr<QMimeData>(files({file("/tmp/photo.jpeg")})), file("/tmp/photo.jpeg")},
        {"png", std::unique_ptr<QMimeData>(files({file("/tmp/a.png")})), file("/tmp/a.png")},
        {"jpg, standardised", std::unique_ptr<QMimeData>(files({file("/tmp/x/../b.jpg")})), file("/tmp/b.jpg")},
        {"first of several", std::unique_ptr<QMimeData>(files({file("/tmp/c.jpg"), file("/tmp/d.gif")})), file("/tmp/c.jpg")},
        {"upper-case extension", std::unique_ptr<QMimeData>(files({file("/tmp/Photo.JPG")})), std::nullopt},
        {"other picture kind", std::unique_ptr<QMimeData>(files({file("/tmp/e.gif")})), std::nullopt},
        {"only the first counts", std::unique_ptr<QMimeData>(files({file("/tmp/f.gif"), file("/tmp/g.jpg")})), std::nullopt},
        {"text without a file", [] { auto d = std::make_unique<QMimeData>(); d->setText(QStringLiteral("a.jpg")); return d; }(),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps highlights and drops from carrying over.
        DropFixture fixture;
        const bool accepted = c.delivered.has_value();
        // Qt sends no moves after a refused enter.
        EXPECT_EQ(fixture.sendDrag(QEvent::DragEnter, *c.data), accepted);
        // The highlight turns on exactly when the enter is accepted.
        EXPECT_EQ(fixture.drop.isHighlighted(), accepted);
        if (!accepted)
            continue;
        EXPECT_TRUE(fixture.sendDrag(QEvent::DragMove, *c.data));
        EXPECT_TRUE(fixture.sendDrag(QEvent::Drop, *c.data));
        // Exactly one URL is delivered per drop, and the drop clears the highlight.
        EXPECT_EQ(fixture.dropped, QList<QUrl>{*c.delivered});
        EXPECT_FALSE(fixture.drop.isHighlighted());
    }
}

TEST(DropView, AnswersOnlyOverItselfAndClearsTheHighlightWhenTheDragLeaves)
{
    DropFixture fixture;
    std::unique_ptr<QMimeData> data(files({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.png"))}));
    // Entering the container elsewhere takes the drag, so that moves follow.
    fixture.sendDrag(QEvent::DragEnter, *data, {250, 250});
    EXPECT_FALSE(fixture.drop.isHighlighted());
    // A move at (250, 250) falls outside the view, which spans 50 to 150, so it is refused and
    // nothing is highlighted; a move to (60, 60) lands inside it.
    EXPECT_FALSE(fixture.sendDrag(QEvent::DragMove, *data, {250, 250}));
    EXPECT_FALSE(fixture.drop.isHighlighted());
    EXPECT_TRUE(fixture.sendDrag(QEvent::DragMove, *data, {60, 60}));
    EXPECT_TRUE(fixture.drop.isHighlighted());
    // A leave clears the highlight without delivering anything.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&fixture.container, &leave);
    EXPECT_FALSE(fixture.drop.isHighlighted());
    EXPECT_TRUE(fixture.dropped.isEmpty());
    EXPECT_TRUE(fixture.drop.testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks pass through";
}

TEST(InsetTextfield, PadsItsTextAndItsSize)
{
    InsetTextfield field;
    field.setText(QStringLiteral("Left Half"));
    const QSize base = field.sizeHint();
    field.setPadding(QSizeF(4, 2));
    // The padding applies on both sides: 4×2 adds 8×4 to the size hint, and a 100×20 field has
    // contents at (4, 2) sized 92×16.
    EXPECT_EQ(field.sizeHint(), base + QSize(8, 4));
    field.resize(100, 20);
    EXPECT_EQ(field.contentsRect(), QRect(4, 2, 92, 16));
}

TEST(ActionSegment, ShowsTheQuickActionAndItsShortcut)
{
    QSettings settings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
    // Removes any stored shortcut for center, so the tip starts as the title alone.
    settings.remove(QStringLiteral("KeyboardShortcuts_center"));
    settings.sync();
    EXPECT_EQ(actionSegmentToolTip(paneo::QuickAction::center), QStringLiteral("Center Window"));
    EXPECT_EQ(actionSegmentToolTip(paneo::QuickAction::predefinedSizes), QStringLiteral("Predefined Window Sizes"));

    // Command-Option-C: kVK_ANSI_C is 8.
    const LocalKeyboardShortcuts::Shortcut shortcut(8, 256 | 2048);
    // The shortcut is stored as JSON text under the action's key; the tip then adds " | " and the
    // shortcut's description after the title.
    settings.setValue(QStringLiteral("KeyboardShortcuts_center"), QString::fromUtf8(shortcut.toJsonText()));
    settings.sync();
    EXPECT_EQ(actionSegmentToolTip(paneo::QuickAction::center), QStringLiteral("Center Window | ") + shortcut.description());

    QButtonGroup segments;
    QToolButton first, second;
    segments.addButton(&first);
    segments.addButton(&second);
    // Configures the button at index 1, the second one: its tip, a width of 18, the action's raw
    // value as its id in the group, and an icon.
    setActionSegment(&segments, 1, paneo::QuickAction::center);
    EXPECT_EQ(second.toolTip(), actionSegmentToolTip(paneo::QuickAction::center));
    EXPECT_EQ(second.width(), 18);
    EXPECT_EQ(segments.id(&second), paneo::QuickAction(paneo::QuickAction::center).rawValue());
    EXPECT_FALSE(second.icon().isNull());
    // Removes the shortcut again so that later tests start without one.
    settings.remove(QStringLiteral("KeyboardShortcuts_center"));
}

TEST(LoadingView, ComesFromItsNibWithASpinnerAndAStatusText)
{
    std::unique_ptr<LoadingView> view(loadFromNib<LoadingView>());
    // The object name is set by the nib.
    EXPECT_EQ(view->objectName(), QStringLiteral("LoadingView"));
    ASSERT_TRUE(view->loadingIndicator() && view->statusLabel());
    EXPECT_FALSE(view->loadingIndicator()->isAnimating()) << "its owner starts it";
    view->loadingIndicator()->startAnimation();
    EXPECT_TRUE(view->loadingIndicator()->isAnimating());
    view->statusLabel()->setText(QStringLiteral("Collecting logs..."));
    view->loadingIndicator()->stopAnimation();
    EXPECT_FALSE(view->loadingIndicator()->isAnimating());
}
