#pragma once

#include "views/NibLoadable.h"

#include <QWidget>
#include <functional>

namespace paneo::ui {

// The question the layouts gallery asks before it removes every saved
// layout, with its confirm and cancel buttons.
class ClearLayouts : public QWidget
{
    Q_OBJECT

public:
    enum class Action { clear, cancel };

    ClearLayouts(FromNib, QWidget *parent);

    std::function<void(Action)> onUserAction;

public Q_SLOTS:
    void onClear();
    void onCancel();
};

} // namespace paneo::ui
