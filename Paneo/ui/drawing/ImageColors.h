#pragma once

#include <QColor>
#include <QSize>
#include <functional>
#include <optional>

class QImage;
class QObject;

namespace paneo::ui {

// Four colours that go together: the colour that dominates an image (a real
// colour rather than black or white where it can), and three that stand out
// against it and from each other. A computed result has all four.
struct ImageColors {
    std::optional<QColor> background;
    std::optional<QColor> primary;
    std::optional<QColor> secondary;
    std::optional<QColor> detail;
};

// The image's colours, counted after scaling it to the given size (0 x 0 or
// no size: 250 wide, its aspect ratio kept). An image with nothing to count (empty, or too
// small to scale) gives black with white text colours.
ImageColors imageColors(const QImage &image, QSize scaleDownSize = QSize());

// Computes imageColors() on a worker thread and hands the result to the
// completion on the main thread, unless the context is gone by then.
void getColors(const QImage &image, QSize scaleDownSize, const QObject *context,
               std::function<void(const ImageColors &)> completion);

namespace colors {
qreal luminance(const QColor &color);
bool isDark(const QColor &color);
bool isBlackOrWhite(const QColor &color);
bool isDistinct(const QColor &a, const QColor &b);
bool isContrasting(const QColor &a, const QColor &b);
} // namespace colors

} // namespace paneo::ui
