// Hover and click tracking views: reported changes, cursors, clicks passed
// through or consumed, and context menus.

#include "LogCapture.h"

#include "views/ActionBarView.h"
#include "views/ClickThroughView.h"
#include "views/ClickedCollectionView.h"
#include "views/TrackingAreaView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::ui;

namespace {

// Sends an enter at local (1, 1), with the matching global position.
void sendEnter(QWidget *view)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), view->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(view, &enter);
}

void sendLeave(QWidget *view)
{
    // A bare leave event carries no position.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
}

// A click where a user would click: the window finds the widget under the point.
void clickInWindow(QWidget *window, QPoint position)
{
    // Clicking through the window handle lets Qt pick the widget under the point, skipping any
    // that pass mouse events through.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, position);
}

TEST(TrackingAreaView, HoverIsReportedOncePerChange)
{
    TrackingAreaView view;
    QList<bool> calls;
    view.hover = [&](bool hover) { calls << hover; };

    sendLeave(&view); // no enter before: nothing to report
    sendEnter(&view);
    // A second enter while already hovering reports nothing, so only true and then false are
    // recorded.
    sendEnter(&view);
    EXPECT_TRUE(view.isHover());
    sendLeave(&view);
    sendLeave(&view);
    EXPECT_FALSE(view.isHover());
    EXPECT_EQ(calls, (QList<bool>{true, false}));
}

TEST(TrackingAreaView, ShowsAnOpenOrClosedHandButHoverViewLeavesTheCursor)
{
    TrackingAreaView view;
    // The cursor starts as an open hand and becomes a closed hand while the mouse is down.
    EXPECT_EQ(view.cursor().shape(), Qt::OpenHandCursor);
    view.setMouseDown(true);
    EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);

    QWidget window;
    auto *hover = new HoverView(&window);
    hover->setMouseDown(true);
    // HoverView sets no cursor of its own, so it keeps the arrow even with the mouse down.
    EXPECT_FALSE(hover->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(hover->cursor().shape(), Qt::ArrowCursor);
}

// A button behind an overlay that covers it.
class ClickThroughTest : public testing::Test
{
protected:
    // The button fills the whole window; waiting for exposure makes sure later clicks reach it.
    void SetUp() override
    {
        window.resize(200, 100);
        behind = new QPushButton(u"behind"_s, &window);
        behind->setGeometry(0, 0, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QPushButton *behind = nullptr;
};

TEST_F(ClickThroughTest, ClicksPassThroughTheViewAndItsChildren)
{
    auto *overlay = new ClickThroughView(&window);
    overlay->setGeometry(window.rect());
    // The inner button spans (50, 25) to (150, 75), so the click at (100, 50) lands on it, yet it
    // still goes to the button behind.
    auto *inner = new QPushButton(u"inner"_s, overlay);
    inner->setGeometry(50, 25, 100, 50);
    overlay->show();
    QSignalSpy behindClicks(behind, &QPushButton::clicked);
    QSignalSpy innerClicks(inner, &QPushButton::clicked);

    clickInWindow(&window, QPoint(100, 50));
    EXPECT_EQ(behindClicks.count(), 1);
    EXPECT_EQ(innerClicks.count(), 0);
}

TEST_F(ClickThroughTest, EveryVariantLetsClicksThrough)
{
    // Each variant is shown, raised above the button, clicked and hidden again, so each one is
    // tested alone; the click count must equal the number of variants.
    std::vector<QWidget *> overlays{new ClickThroughTextField(u"label"_s, &window), new ClickThroughImageView(&window),
                                    new ClickThroughStackView(QBoxLayout::LeftToRight, &window)};
    QSignalSpy behindClicks(behind, &QPushButton::clicked);
    for (QWidget *overlay : overlays) {
        overlay->setGeometry(window.rect());
        overlay->show();
        overlay->raise();
        clickInWindow(&window, QPoint(100, 50));
        overlay->hide();
    }
    EXPECT_EQ(behindClicks.count(), int(overlays.size()));
}

TEST(ActionBarView, ConsumesClicksOnItselfInItsOwnWindowOnly)
{
    // The log lines counted below are debug messages, so they are only captured with this rule
    // set.
    QLoggingCategory::setFilterRules(u"paneo.*.debug=true"_s); // off unless asked for
    paneo::test::LogCapture log("paneo.ui");
    QWidget window;
    window.resize(200, 100);
    auto *bar = loadFromNib<ActionBarView>(&window);
    bar->setGeometry(0, 0, 200, 40);
    auto *inBar = new QPushButton(u"in bar"_s, bar);
    inBar->setGeometry(10, 5, 80, 30);
    auto *below = new QPushButton(u"below"_s, &window);
    below->setGeometry(10, 50, 80, 30);

    // Another window with a button where the bar is in the first one.
    QWidget other;
    other.resize(200, 100);
    auto *elsewhere = new QPushButton(u"elsewhere"_s, &other);
    elsewhere->setGeometry(10, 5, 80, 30);
    other.move(300, 300);
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(bar->objectName(), u"ActionBarView"_s);

    QSignalSpy inBarClicks(inBar, &QPushButton::clicked);
    QSignalSpy belowClicks(below, &QPushButton::clicked);
    QSignalSpy elsewhereClicks(elsewhere, &QPushButton::clicked);

    // (20, 20) lies on the button inside the bar; the bar consumes the click, so the button never
    // sees it.
    clickInWindow(&window, QPoint(20, 20));
    EXPECT_EQ(inBarClicks.count(), 0);
    EXPECT_GE(log.count(u"Mouse in action bar"_s), 1);

    // (20, 60) lies on the button below the bar, which gets its click normally.
    clickInWindow(&window, QPoint(20, 60));
    EXPECT_EQ(belowClicks.count(), 1);
    EXPECT_GE(log.count(u"Mouse ouside action bar"_s), 1);

    // The same position in the other window reaches its button, so the bar consumes clicks only in
    // its own window.
    clickInWindow(&other, QPoint(20, 20));
    EXPECT_EQ(elsewhereClicks.count(), 1);
}

TEST(ClickedCollectionView, RemembersTheItemUnderAContextMenuRequest)
{
    QStandardItemModel model;
    for (int i = 0; i < 4; ++i)
        model.appendRow(new QStandardItem(QString::number(i)));
    ClickedCollectionView view;
    view.setModel(&model);
    view.resize(200, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Sends a mouse context-menu request to the viewport at a position in viewport coordinates.
    auto request = [&](QPoint position) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, view.viewport()->mapToGlobal(position));
        QApplication::sendEvent(view.viewport(), &event);
    };
    EXPECT_EQ(view.clickedIndex(), std::nullopt);
    // Aiming at the centre of row 2 records index 2.
    request(view.visualRect(model.index(2, 0)).center());
    EXPECT_EQ(view.clickedIndex(), 2);
    request(QPoint(100, 390)); // below the last item
    // A request on empty space resets the index to nullopt instead of keeping the earlier row.
    EXPECT_EQ(view.clickedIndex(), std::nullopt);
}

} // namespace
