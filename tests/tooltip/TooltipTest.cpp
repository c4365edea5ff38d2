// Tooltips: show-once marks, delays that outlive or not their view, dismissal
// and reset.

#include <Tooltip.h>
#include <TooltipDelegate.h>
#include <TooltipIdentifiers.h>

#include <LogCapture.h>
#include <SettingsFile.h>
#include <WaitUntil.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using paneo::Tooltip;
using paneo::test::LogCapture;
using paneo::test::spinEventLoop;
using paneo::test::waitUntil;

namespace {

QSettings appSettings()
{
    return QSettings(paneo::platform::settingsFilePath(), QSettings::IniFormat);
}

// Keeps the shown marks in the settings file, as the application does.
class SettingsDelegate : public QObject, public paneo::TooltipDelegate
{
public:
    bool tooltipWasShown(const QString &identifier) const override
    {
        return appSettings().value(identifier, false).toBool();
    }
    void markTooltipShown(const QString &identifier) override
    {
        ++marks;
        appSettings().setValue(identifier, true);
    }
    int marks = 0;
};

class TooltipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appSettings().clear();
        window.setGeometry(100, 100, 300, 200);
        auto *layout = new QVBoxLayout(&window);
        anchor = new QPushButton(u"Anchor"_s, &window);
        layout->addWidget(anchor);
        window.show();
    }

    std::unique_ptr<Tooltip> textTip(const QString &identifier, bool showOnlyOnce = true, bool transient = true,
                                     Tooltip::Callback onShowMore = {}, Tooltip::Callback onClick = {})
    {
        return std::make_unique<Tooltip>(identifier, u"Drag the handle to change the distance"_s, nullptr, &delegate,
                                         QMargins(16, 16, 16, 16), showOnlyOnce, transient, 260.0,
                                         std::move(onShowMore), std::move(onClick));
    }

    SettingsDelegate delegate;
    QWidget window;
    QPushButton *anchor = nullptr;
};

TEST_F(TooltipTest, ShowOnceTipShowsOnlyTheFirstTime)
{
    auto tip = textTip(paneo::TooltipIdentifier::layoutTips);
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_TRUE(tip->isShown());
    EXPECT_TRUE(appSettings().value(paneo::TooltipIdentifier::layoutTips).toBool());

    tip->close();
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(delegate.marks, 1);

    // Another tip with the same identifier is the same stored mark.
    auto twin = textTip(paneo::TooltipIdentifier::layoutTips);
    twin->showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_FALSE(twin->isShown());
}

TEST_F(TooltipTest, TipThatIsNotShowOnceShowsEveryTimeAndIsMarkedEachTime)
{
    Tooltip tip(paneo::TooltipIdentifier::clearLayouts, std::nullopt, new QLabel(u"custom"_s), &delegate,
                QMargins(16, 16, 16, 16), false, false);
    for (int i = 0; i < 2; ++i) {
        tip.showTooltip(anchor, Qt::BottomEdge, 0);
        EXPECT_TRUE(tip.isShown());
        tip.close();
    }
    EXPECT_EQ(delegate.marks, 2);
}

TEST_F(TooltipTest, ShowOnceTipWithoutDelegateNeverShows)
{
    Tooltip orphan(u"__Tooltip__orphan"_s, u"text"_s, nullptr, nullptr, {}, true, true);
    orphan.showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_FALSE(orphan.isShown());

    auto gone = std::make_unique<SettingsDelegate>();
    Tooltip tip(u"__Tooltip__gone"_s, u"text"_s, nullptr, gone.get(), {}, true, true);
    gone.reset();
    EXPECT_EQ(tip.tooltipDelegate(), nullptr);
    tip.showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_FALSE(tip.isShown());

    // Without show-once it shows, with nothing to record.
    Tooltip plain(u"__Tooltip__plain"_s, u"text"_s, nullptr, nullptr, {}, false, true);
    plain.showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_TRUE(plain.isShown());
}

TEST_F(TooltipTest, ViewOutsideAWindowLogsAndMarksNothing)
{
    LogCapture log("paneo.tooltip");
    QPushButton loose(u"loose"_s);
    auto tip = textTip(paneo::TooltipIdentifier::layoutRecordTips);
    tip->showTooltip(&loose, Qt::BottomEdge, 0);
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(delegate.marks, 0);
    EXPECT_EQ(log.lines(),
              QStringList{u"Tooltip must be shown from a view with a window __Tooltip__layoutRecordTips"_s});
}

TEST_F(TooltipTest, DelayedShowChecksTheViewWhenTheDelayEnds)
{
    LogCapture log("paneo.tooltip");
    auto tip = textTip(paneo::TooltipIdentifier::layoutRecordTips);
    tip->showTooltip(anchor, Qt::BottomEdge, 0.05);
    EXPECT_FALSE(tip->isShown());
    anchor->setParent(nullptr); // leaves its window before the delay ends
    spinEventLoop(150);
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(delegate.marks, 0);
    EXPECT_EQ(log.lines().size(), 1);
    delete anchor;

    auto other = new QPushButton(u"other"_s, &window);
    other->show();
    tip->showTooltip(other, Qt::BottomEdge, 0.05);
    EXPECT_TRUE(waitUntil([&] { return tip->isShown(); }));
}

TEST_F(TooltipTest, DelayedShowDoesNotOutliveItsView)
{
    LogCapture log("paneo.tooltip");
    auto tip = textTip(paneo::TooltipIdentifier::layoutRecordTips);
    tip->showTooltip(anchor, Qt::BottomEdge, 0.05);
    delete anchor;
    spinEventLoop(150);
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(delegate.marks, 0);
    EXPECT_TRUE(log.lines().isEmpty());

    // Nor its tip.
    auto *view = new QPushButton(u"view"_s, &window);
    view->show();
    tip->showTooltip(view, Qt::BottomEdge, 0.05);
    tip.reset();
    spinEventLoop(150);
}

TEST_F(TooltipTest, DismissAllClosesEveryTipAndNothingElse)
{
    auto first = textTip(u"__Tooltip__first"_s, false, false);
    auto second = textTip(u"__Tooltip__second"_s, false, true);
    QWidget other;
    other.show();
    first->showTooltip(anchor, Qt::BottomEdge, 0);
    second->showTooltip(anchor, Qt::TopEdge, 0);
    ASSERT_TRUE(first->isShown() && second->isShown());

    Tooltip::dismissAllTooltips();
    EXPECT_FALSE(first->isShown());
    EXPECT_FALSE(second->isShown());
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TooltipTest, ResetClearsEveryShownMarkAndOnlyThose)
{
    auto tip = textTip(paneo::TooltipIdentifier::preferencesCustomImage);
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    appSettings().setValue(paneo::TooltipIdentifier::layoutTips, true);
    appSettings().setValue(u"reduceAnimations"_s, true);

    Tooltip::resetAllTooltips();
    EXPECT_FALSE(appSettings().value(paneo::TooltipIdentifier::preferencesCustomImage).toBool());
    EXPECT_FALSE(appSettings().value(paneo::TooltipIdentifier::layoutTips).toBool());
    EXPECT_TRUE(appSettings().value(u"reduceAnimations"_s).toBool());

    tip->close();
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_TRUE(tip->isShown());
}

TEST_F(TooltipTest, TextIsLaidOutWithinTheWidthLimit)
{
    auto tip = std::make_unique<Tooltip>(
        u"__Tooltip__long"_s,
        u"Hold the shortcut and drag across the grid to record a layout; release to save it with its own shortcut."_s,
        nullptr, &delegate, QMargins(16, 16, 16, 16), false, true, 260.0);
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    auto *label = tip->contentView()->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), 228);
    EXPECT_GT(label->height(), label->fontMetrics().height()); // it wraps
    EXPECT_EQ(tip->contentView()->size(), label->size() + QSize(32, 32));
}

TEST_F(TooltipTest, TransientTipClosesOnAClickElsewhereOrOnItself)
{
    int clicks = 0;
    auto tip = textTip(u"__Tooltip__transient"_s, false, true, {}, [&] { ++clicks; });
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    QTest::mouseClick(anchor, Qt::LeftButton);
    EXPECT_FALSE(tip->isShown());

    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    QTest::mouseClick(tip->contentView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(clicks, 1);
}

TEST_F(TooltipTest, ApplicationDefinedTipStaysOpen)
{
    int clicks = 0;
    auto tip = textTip(u"__Tooltip__sticky"_s, false, false, {}, [&] { ++clicks; });
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    QTest::mouseClick(anchor, Qt::LeftButton);
    QTest::mouseClick(tip->contentView(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(tip->isShown());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tip->popover()->isActiveWindow());
}

TEST_F(TooltipTest, MoreButtonRunsItsCallback)
{
    int more = 0;
    auto tip = textTip(u"__Tooltip__more"_s, false, false, [&] { ++more; });
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    auto *button = tip->contentView()->findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"More"_s);
    auto *label = tip->contentView()->findChild<QLabel *>();
    EXPECT_EQ(button->geometry().top(), label->geometry().bottom() + 1 + 8);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(more, 1);
}

TEST_F(TooltipTest, PointsAtTheAnchorOnThePreferredEdgeWhenItFits)
{
    auto tip = textTip(u"__Tooltip__place"_s, false, false);
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());

    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_EQ(tip->popover()->geometry().top(), anchorRect.bottom() + 1);
    EXPECT_NEAR(tip->popover()->geometry().center().x(), anchorRect.center().x(), 1);

    tip->showTooltip(anchor, Qt::TopEdge, 0);
    EXPECT_EQ(tip->popover()->geometry().bottom(), anchorRect.top() - 1);

    // At the bottom of the screen there is no room below: it goes above.
    const QRect screen = window.screen()->availableGeometry();
    window.move(window.x(), screen.bottom() - anchor->mapTo(&window, QPoint(0, anchor->height())).y() - 5);
    ASSERT_TRUE(waitUntil([&] { return anchor->mapToGlobal(QPoint(0, 0)).y() > anchorRect.y(); }));
    tip->showTooltip(anchor, Qt::BottomEdge, 0);
    EXPECT_EQ(tip->popover()->geometry().bottom(), anchor->mapToGlobal(QPoint(0, 0)).y() - 1);
}

TEST_F(TooltipTest, StaysOverTheAnchorsWindowWhereItFits)
{
    // Verifies that a tip about a control at the window's edge does not
    // stick out of that window: it slides along the edge, its arrow still on the control.
    auto tip = textTip(u"__Tooltip__edge"_s, false, false);
    auto *corner = new QPushButton(u"R"_s, &window);
    corner->setGeometry(0, 0, 20, 20);
    corner->show();
    tip->showTooltip(corner, Qt::BottomEdge, 0);
    const QRect windowRect(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_GE(tip->popover()->geometry().left(), windowRect.left());
    EXPECT_LE(tip->popover()->geometry().right(), windowRect.right());
    EXPECT_EQ(tip->popover()->geometry().top(), corner->mapToGlobal(QPoint(0, corner->height())).y());
}

} // namespace
