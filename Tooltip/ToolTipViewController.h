#pragma once

#include "Tooltip.h"

#include <QWidget>

namespace paneo {

// The content of a tip: its text (with an optional "More" button) or the
// creator's own widget, inside the tip's insets.
class ToolTipViewController : public QWidget
{
    Q_OBJECT

public:
    ToolTipViewController(const std::optional<QString> &text, QWidget *customView, QMargins contentInsets,
                          std::optional<qreal> maxWidth, Tooltip::Callback onShowMoreClick,
                          Tooltip::Callback onClick, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void loadTextView(const QString &text, QMargins insets, std::optional<qreal> maxWidth);
    void loadCustomView(QWidget *view, QMargins insets, std::optional<qreal> maxWidth);

    Tooltip::Callback m_onShowMoreClick;
    Tooltip::Callback m_onClick;
    bool m_clickable = false;
};

} // namespace paneo
