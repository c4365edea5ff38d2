#pragma once

#include "floating/LayoutPreviewView.h"

#include "desktop/AppearanceMonitor.h"

namespace paneo {

// The layout preview inside the toast: no hover, an opaque block, and
// colours that follow the desktop's light or dark appearance.
class ToastLayoutView : public LayoutPreviewView
{
    Q_OBJECT

public:
    explicit ToastLayoutView(AppearanceMonitor *appearanceMonitor, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyAppearance(AppearanceMonitor::Appearance appearance);

    AppearanceMonitor *m_appearanceMonitor;
};

} // namespace paneo
