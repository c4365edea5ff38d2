#pragma once

#include "drawing/MaterialLayer.h"

#include "desktop/AppearanceMonitor.h"

#include <QObject>

namespace paneo::ui {

// The material of the floating windows, tinted for the desktop's light or
// dark appearance and re-tinted whenever it changes (light without a monitor).
class WindowLayer : public QObject, public MaterialLayer
{
    Q_OBJECT

public:
    explicit WindowLayer(AppearanceMonitor *appearance, QObject *parent = nullptr);

    void interfaceModeChanged(AppearanceMonitor::Appearance appearance);

Q_SIGNALS:
    void changed();
};

} // namespace paneo::ui
