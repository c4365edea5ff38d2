// The band repaints only where it changes: what is left of the last band
// outside that region must be exactly what the new band draws there.

#include "gridpicker/BandView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace paneo;

namespace {

const QColor backdrop(90, 120, 150);

// The band drawn over the backdrop, all of it or only in the region.
void drawBand(BandView &view, QImage &image, const QRegion &region)
{
    QPainter painter(&image);
    for (const QRect &part : region)
        painter.fillRect(part, backdrop);
    // render() puts the region's top-left corner at the offset.
    view.render(&painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
}

QImage freshImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    return image;
}

} // namespace

TEST(BandViewTest, repaintingOnlyTheChangeLeavesWhatAFullRepaintDraws)
{
    struct Case {
        const char *what;
        QRect from, to;
        bool edgesOnly = false; // a step of a few pixels: only the moved edges repaint
    };
    const Case cases[] = {
        {"grows right and down", QRect(20, 20, 100, 70), QRect(20, 20, 107, 75), true},
        {"shrinks", QRect(20, 20, 107, 75), QRect(20, 20, 100, 70), true},
        {"grows up and left from the far corner", QRect(40, 30, 100, 70), QRect(33, 21, 107, 79), true},
        {"along one axis", QRect(20, 20, 100, 70), QRect(20, 20, 100, 82), true},
        {"narrow to wide", QRect(20, 20, 6, 40), QRect(20, 20, 50, 40)},
        {"narrow both ways", QRect(20, 20, 5, 4), QRect(20, 20, 7, 9)},
        {"flips over its anchor", QRect(50, 50, 30, 20), QRect(35, 50, 15, 20)},
        {"jumps away", QRect(10, 10, 30, 20), QRect(90, 70, 40, 30)},
        {"appears", QRect(), QRect(20, 20, 60, 40)},
        {"goes", QRect(20, 20, 60, 40), QRect()},
        {"loses its width", QRect(20, 20, 60, 40), QRect(20, 20, 0, 40)},
    };
    for (const qreal radius : {3.0, 8.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", radius " << radius);
            BandView view;
            view.resize(160, 120);
            view.setCornerRadius(radius);
            view.setColors(QColor::fromRgbF(0, 0, 0, 0.2), QColor::fromRgbF(1, 1, 1, 0.5));
            QImage stepped = freshImage(view.size());
            view.setBand(c.from);
            drawBand(view, stepped, QRegion(view.rect()));
            const QRegion changed = view.setBand(c.to);
            drawBand(view, stepped, changed);
            QImage whole = freshImage(view.size());
            drawBand(view, whole, QRegion(view.rect()));
            EXPECT_EQ(stepped, whole);
            if (c.edgesOnly) {
                const auto area = [](const QRegion &region) {
                    qint64 sum = 0;
                    for (const QRect &part : region)
                        sum += qint64(part.width()) * part.height();
                    return sum;
                };
                EXPECT_LT(area(changed), area(QRegion(c.from) | c.to) / 2);
            }
        }
    }
}
