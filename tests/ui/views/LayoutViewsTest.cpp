// The clear-layouts buttons and their tip, and the layout shape's path and shadow.

#include "views/ClearLayouts.h"
#include "drawing/LayoutShapeLayer.h"
#include <Tooltip.h>
#include <TooltipIdentifiers.h>

#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::ui;

namespace {

TEST(ClearLayouts, ButtonsReportTheirActionWhenSomeoneListens)
{
    // The view loaded from the nib is held by a unique_ptr, so the test owns it and deletes it at
    // the end.
    std::unique_ptr<ClearLayouts> view(loadFromNib<ClearLayouts>());
    auto *clear = view->findChild<QPushButton *>(u"clearButton"_s);
    auto *cancel = view->findChild<QPushButton *>(u"cancelButton"_s);
    ASSERT_TRUE(clear && cancel);

    clear->click(); // no callback: nothing happens
    cancel->click();

    QList<ClearLayouts::Action> actions;
    // Once a callback is set, each click reports its button's action, in click order.
    view->onUserAction = [&](ClearLayouts::Action action) { actions << action; };
    clear->click();
    cancel->click();
    EXPECT_EQ(actions, (QList<ClearLayouts::Action>{ClearLayouts::Action::clear, ClearLayouts::Action::cancel}));
}

TEST(ClearLayouts, ShowsAsTheContentOfItsTip)
{
    QWidget window;
    auto *anchor = new QPushButton(u"Clear"_s, &window);
    window.show();
    // The view has no parent here; it is handed to the tooltip as its content.
    auto *view = loadFromNib<ClearLayouts>();
    paneo::Tooltip tip(paneo::TooltipIdentifier::clearLayouts, std::nullopt, view, nullptr, QMargins(16, 16, 16, 16),
                       false, false);
    // The callback closes the tip, so clicking cancel must hide it.
    view->onUserAction = [&](ClearLayouts::Action) { tip.close(); };
    tip.showTooltip(anchor, Qt::BottomEdge, 0);
    ASSERT_TRUE(tip.isShown());
    view->findChild<QPushButton *>(u"cancelButton"_s)->click();
    EXPECT_FALSE(tip.isShown());
}

TEST(LayoutShapeLayer, PathAndShadowFollowTheFrame)
{
    LayoutShapeLayer layer;
    // The frame's origin does not move the path: the path is built in the layer's own coordinates
    // from (0, 0) with the frame's size.
    layer.setFrame(QRectF(10, 10, 40, 20));
    EXPECT_EQ(layer.frame(), QRectF(10, 10, 40, 20));
    EXPECT_EQ(layer.path.boundingRect(), QRectF(0, 0, 40, 20));
    EXPECT_EQ(layer.shadowPath, layer.path);
    // Rounded: the corner point itself is outside.
    EXPECT_FALSE(layer.path.contains(QPointF(0.2, 0.2)));
    EXPECT_TRUE(layer.path.contains(QPointF(5, 0.5)));

    layer.setFrame(QRectF(0, 0, 60, 30));
    EXPECT_EQ(layer.path.boundingRect(), QRectF(0, 0, 60, 30));
    EXPECT_EQ(layer.shadowPath, layer.path);
}

} // namespace
