#pragma once

#include <QScrollArea>
#include <functional>

namespace paneo::ui {

// A scroll area that tells its owner when a wheel event arrived and when
// the content crosses a small top offset.
class ScrollView : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int topOffset = 6;

    explicit ScrollView(QWidget *parent = nullptr);

    // After every wheel event, once the area has scrolled.
    std::function<void()> needsUpdateTrackingAreas;
    // Kept for the owner; the view never calls it.
    std::function<void(bool)> didReachBottom;
    // With true when the content is scrolled down by topOffset or more,
    // with false when it comes back above; once per crossing.
    std::function<void(bool)> didPassTopOffset;

    bool reachBottom() const { return m_reachBottom; }
    bool startScroll() const { return m_startScroll; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool m_reachBottom = false;
    bool m_startScroll = false;
};

} // namespace paneo::ui
