/*
 * Finds a background colour and three text colours for an image. imageColors scales the image and
 * counts its mostly opaque pixels by colour. It takes the most frequent colour as the background,
 * preferring a real colour to black or white. It then walks the other colours by frequency,
 * keeping those that contrast with the background and differ from the ones already kept. getColors
 * runs the same work on a worker thread and posts the result back.
 */
#include "drawing/ImageColors.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace paneo::ui {

namespace colors {

qreal luminance(const QColor &color)
{
    // The weights act on the components as given, with no linearizing: pure green gives 0.7152 and
    // pure blue 0.0722.
    return 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
}

bool isDark(const QColor &color)
{
    return luminance(color) < 0.5;
}

bool isBlackOrWhite(const QColor &color)
{
    const qreal r = color.redF(), g = color.greenF(), b = color.blueF();
    return (r > 0.91 && g > 0.91 && b > 0.91) || (r < 0.09 && g < 0.09 && b < 0.09);
}

namespace {
bool isGrey(const QColor &color)
{
    // Red is compared with green and with blue, so green and blue may differ by up to 0.06.
    return std::abs(color.redF() - color.greenF()) < 0.03 && std::abs(color.redF() - color.blueF()) < 0.03;
}
} // namespace

bool isDistinct(const QColor &a, const QColor &b)
{
    const bool apart = std::abs(a.redF() - b.redF()) > 0.25 || std::abs(a.greenF() - b.greenF()) > 0.25
        || std::abs(a.blueF() - b.blueF()) > 0.25;
    // Two greys never count as distinct, however far apart their brightness.
    return apart && !(isGrey(a) && isGrey(b));
}

bool isContrasting(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a), lb = luminance(b);
    // The 0.05 offset keeps black from dividing by zero. White against black gives 1.05 / 0.05 =
    // 21; luminances 0.5 and 0.2 give 0.55 / 0.25 = 2.2, which is above 1.6.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05) > 1.6;
}

} // namespace colors

namespace {

using namespace colors;

struct CountedColor {
    QRgb rgb;
    qsizetype count;
};

// Pixels are keyed by their opaque 8-bit colour, as the count compares them.
using ColorCounts = QHash<QRgb, qsizetype>;

// Highest count first; equal counts in a fixed order so results repeat.
void sortByCount(QList<CountedColor> &colors)
{
    std::sort(colors.begin(), colors.end(), [](const CountedColor &a, const CountedColor &b) {
        // QHash iteration order is not fixed, so ties fall back to the colour value.
        return a.count != b.count ? a.count > b.count : a.rgb < b.rgb;
    });
}

// The count of a colour made by arithmetic: only one that is exactly an
// 8-bit colour can have been counted.
qsizetype countOf(const ColorCounts &counts, const QColor &color)
{
    // A component passes only if it lies within 1e-4 of a whole number of 255ths. Red 0.2 is
    // exactly 51 and passes, while a component at 51.5 gives a count of 0.
    const auto exact = [](qreal component) { return std::abs(component * 255 - std::round(component * 255)) < 1e-4; };
    if (!exact(color.redF()) || !exact(color.greenF()) || !exact(color.blueF()))
        return 0;
    return counts.value(qRgb(qRound(color.redF() * 255), qRound(color.greenF() * 255), qRound(color.blueF() * 255)));
}

std::optional<QSize> scaledSize(QSize image, QSize requested)
{
    if (image.isEmpty())
        return std::nullopt;
    QSize size = requested;
    // A missing, negative or 0 x 0 request becomes width 250 with the height from the aspect
    // ratio, so 1000 x 500 becomes 250 x 125. A request with only one side 0, or a height that
    // rounds to 0, gives nothing.
    if (!requested.isValid() || (requested.width() == 0 && requested.height() == 0))
        size = QSize(250, qRound(250.0 / (qreal(image.width()) / image.height())));
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

ColorCounts countPixels(const QImage &image)
{
    ColorCounts counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The image is ARGB32, not premultiplied, so components are untouched. Pixels below
            // half opacity are skipped; the rest are keyed as opaque, so alpha 200 and alpha 255
            // of one colour count together.
            if (qAlpha(line[x]) < 127)
                continue;
            ++counts[line[x] | 0xff000000u];
        }
    }
    return counts;
}

QColor backgroundColor(const ColorCounts &counts, qsizetype threshold)
{
    QList<CountedColor> candidates;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > threshold)
            candidates.append({it.key(), it.value()});
    }
    sortByCount(candidates);
    if (candidates.isEmpty())
        return QColor(Qt::black);

    CountedColor background = candidates.first();
    if (!isBlackOrWhite(QColor(background.rgb)))
        return QColor(background.rgb);
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const CountedColor &candidate = candidates[i];
        // A black or white leader is replaced only by a colour holding more than 30% of its count.
        // White at 5000 with blue at 2000 gives blue; with blue at 1000 the search stops and white
        // stays.
        if (qreal(candidate.count) / background.count <= 0.3)
            break;
        if (!isBlackOrWhite(QColor(candidate.rgb)))
            return QColor(candidate.rgb);
    }
    return QColor(background.rgb);
}

// Every counted colour, saturated to at least 0.15, that is dark on a light
// background or light on a dark one; most frequent first.
QList<QColor> textCandidates(const ColorCounts &counts, const QColor &background)
{
    struct Candidate {
        QColor color;
        qsizetype count;
        QRgb order;
    };
    QList<Candidate> candidates;
    const bool darkBackground = isDark(background);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        QColor color(it.key());
        float hue, saturation, brightness, alpha;
        color.getHsvF(&hue, &saturation, &brightness, &alpha);
        qsizetype count = it.value();
        if (saturation < 0.15f) {
            // A grey has no hue here; it is taken as 0 (red).
            color = QColor::fromHsvF(std::max(hue, 0.0f), 0.15f, brightness, alpha);
            count = countOf(counts, color);
        }
        if (isDark(color) != darkBackground)
            candidates.append({color, count, it.key()});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.count != b.count ? a.count > b.count : a.order < b.order;
    });
    QList<QColor> result;
    result.reserve(candidates.size());
    for (const Candidate &candidate : std::as_const(candidates))
        result.append(candidate.color);
    return result;
}

ImageColors chooseColors(const ColorCounts &counts, qsizetype threshold)
{
    ImageColors result;
    const QColor background = backgroundColor(counts, threshold);
    result.background = background;
    for (const QColor &color : textCandidates(counts, background)) {
        if (!isContrasting(color, background))
            continue;
        if (!result.primary) {
            result.primary = color;
        } else if (!result.secondary) {
            // A colour too close to the primary colour is skipped for good, not kept for a later
            // role.
            if (isDistinct(*result.primary, color))
                result.secondary = color;
        } else if (isDistinct(*result.secondary, color) && isDistinct(*result.primary, color)) {
            result.detail = color;
            break;
        }
    }
    // Any role left unfilled takes white on a dark background and black on a light one.
    const QColor fill = isDark(background) ? QColor(Qt::white) : QColor(Qt::black);
    result.primary = result.primary.value_or(fill);
    result.secondary = result.secondary.value_or(fill);
    result.detail = result.detail.value_or(fill);
    return result;
}

} // namespace

ImageColors imageColors(const QImage &image, QSize scaleDownSize)
{
    const std::optional<QSize> size = scaledSize(image.size(), scaleDownSize);
    if (!size)
        return chooseColors({}, 0);
    const QImage scaled = image.convertToFormat(QImage::Format_ARGB32)
                              .scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The threshold is 1% of the scaled height. For 125 rows it is 1, so a colour needs at least 2
    // pixels to be the background.
    return chooseColors(countPixels(scaled), qsizetype(scaled.height() * 0.01));
}

void getColors(const QImage &image, QSize scaleDownSize, const QObject *context,
               std::function<void(const ImageColors &)> completion)
{
    // A null context gives a null guard, so the completion is then never called.
    QPointer<const QObject> guard(context);
    // The future is not needed: the result comes back as a queued call.
    (void)QtConcurrent::run([image, scaleDownSize, guard, completion = std::move(completion)] {
        const ImageColors colors = imageColors(image, scaleDownSize);
        // Queued to the application object, the call runs in the main thread's event loop, and the
        // guard is checked there just before completing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, completion, colors] {
                if (guard)
                    completion(colors);
            },
            Qt::QueuedConnection);
    });
}

} // namespace paneo::ui
