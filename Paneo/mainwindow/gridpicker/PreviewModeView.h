#pragma once

#include <QWidget>

namespace paneo {

// A view that also serves as a preview in the displays settings, where it
// shows a display but takes no part in picking cells.
class PreviewModeView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    bool isPreviewMode() const { return m_isPreviewMode; }
    // Views holding other preview-mode views hand the flag down.
    virtual void setPreviewMode(bool on) { m_isPreviewMode = on; }

private:
    bool m_isPreviewMode = false;
};

} // namespace paneo
