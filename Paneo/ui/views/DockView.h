#pragma once

#include <QWidget>

class QBoxLayout;

namespace paneo {

// The panel (Dock) of a screen preview: a row or column of up to six
// placeholder icons, one per running application. Clicks pass through it.
class DockView : public QWidget
{
    Q_OBJECT

public:
    explicit DockView(QWidget *parent = nullptr);

    Qt::Orientation orientantion() const { return m_orientantion; }
    // Vertical for a panel at the left or right, horizontal at the bottom.
    void setOrientantion(Qt::Orientation orientation);

    // Refills the icons from the applications running now.
    void reloadIcons();

    static constexpr int maximumIcons = 6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientantion = Qt::Vertical;
    QBoxLayout *m_iconsGrid;
};

} // namespace paneo
