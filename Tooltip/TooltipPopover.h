#pragma once

#include <QWidget>

class QPainterPath;

namespace paneo {

// The frameless window of a tip: a rounded balloon whose arrow points at the
// anchor. A transient one closes on a click anywhere else in the application.
class TooltipPopover : public QWidget
{
    Q_OBJECT

public:
    TooltipPopover(QWidget *content, bool isTransient);

    QWidget *content() const { return m_content; }

    // Shows the balloon beside the anchor (global coordinates) on the
    // preferred edge, or on the opposite edge when only that one fits; along
    // that edge inside keepWithin (the anchor's window) where it fits.
    void showRelativeTo(const QRect &anchor, Qt::Edge preferredEdge, const QRect &keepWithin = {});
    Qt::Edge edge() const { return m_edge; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPainterPath balloonPath() const;

    QWidget *m_content;
    const bool m_isTransient;
    Qt::Edge m_edge = Qt::BottomEdge;
    int m_arrowCenter = 0;
};

} // namespace paneo
