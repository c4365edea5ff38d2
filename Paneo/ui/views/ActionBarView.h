#pragma once

#include "views/NibLoadable.h"
#include "views/TrackingAreaView.h"

namespace paneo::ui {

// A bar that swallows the left clicks and pointer crossings that land on it,
// so nothing else in its window receives them. Made only through loadFromNib().
class ActionBarView : public TrackingAreaView
{
    Q_OBJECT

public:
    ActionBarView(FromNib, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace paneo::ui
