/*
 * Widget helpers: pinning a view over its parent, listing descendants, fixed spacers, emptying a
 * box layout, delayed calls, the shared ease-out curve and lstat-based file attributes. pin() puts
 * a private PinLayout on the parent at its first call and adds to that same layout afterwards, so
 * all views pinned to one parent overlap in it. It stops the program when the parent is null or
 * holds a layout of another kind. The other helpers keep no state.
 */
#include "drawing/ViewHelpers.h"

#include "UiLog.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

namespace {

// Lays out each of its widgets over the whole parent less that widget's own
// insets; its size hint is the largest of theirs.
class PinLayout : public QLayout
{
public:
    explicit PinLayout(QWidget *parent)
        : QLayout(parent)
    {
        // No margins, so each item's insets alone decide its space.
        setContentsMargins(0, 0, 0, 0);
    }
    ~PinLayout() override
    {
        // Only the QWidgetItem wrappers are deleted here; the widgets stay children of the parent.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void pin(QWidget *view, QMargins insets)
    {
        // addChildWidget makes the view a child of the layout's widget; raise() puts the latest
        // pinned view above the earlier ones.
        addChildWidget(view);
        m_items.push_back({new QWidgetItem(view), insets});
        view->raise();
        invalidate();
    }

    // Items Qt adds itself, rather than through pin(), get zero insets.
    void addItem(QLayoutItem *item) override { m_items.push_back({item, {}}); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override
    {
        return index >= 0 && index < count() ? m_items[index].item : nullptr;
    }
    QLayoutItem *takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem *item = m_items[index].item;
        // The caller owns the returned item.
        m_items.remove(index);
        return item;
    }
    QSize sizeHint() const override { return combined(&QLayoutItem::sizeHint); }
    QSize minimumSize() const override { return combined(&QLayoutItem::minimumSize); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        // Every item gets the whole rectangle less its own insets, so items overlap.
        for (const Pinned &pinned : m_items)
            pinned.item->setGeometry(rect.marginsRemoved(pinned.insets));
    }

private:
    struct Pinned {
        QLayoutItem *item;
        QMargins insets;
    };

    // Each size is grown by its item's insets and the widest and tallest are kept apart: 100×20
    // with insets of 8 on each side and 50×60 give 116×60.
    QSize combined(QSize (QLayoutItem::*size)() const) const
    {
        QSize result(0, 0);
        for (const Pinned &pinned : m_items) {
            const QSize s = (pinned.item->*size)();
            result = result.expandedTo(s.grownBy(pinned.insets));
        }
        return result;
    }

    QList<Pinned> m_items;
};

QWidget *fixedSpacer(Qt::Orientation orientation, int length)
{
    auto *view = new QWidget;
    // Fixes only one dimension; the other is left to the layout.
    if (orientation == Qt::Horizontal)
        view->setFixedWidth(length);
    else
        view->setFixedHeight(length);
    return view;
}

} // namespace

void pin(QWidget *view, QWidget *parent, QMargins insets)
{
    if (!parent)
        qFatal("Parent view is nil");
    // The cast tells a layout made by an earlier pin() from any other layout.
    auto *layout = dynamic_cast<PinLayout *>(parent->layout());
    if (!layout) {
        if (parent->layout())
            qFatal("pin(): the parent view already has a layout of another kind");
        layout = new PinLayout(parent);
    }
    layout->pin(view, insets);
}

// Depth first: each view is followed by all its descendants before the next view. This and
// allSubviews call each other until widgets have no children.
QList<QWidget *> subviewsRecursive(const QList<QWidget *> &views)
{
    QList<QWidget *> result;
    for (QWidget *view : views) {
        result.append(view);
        result.append(allSubviews(view));
    }
    return result;
}

QList<QWidget *> allSubviews(const QWidget *view)
{
    // Direct children only; deeper ones come through the recursion, so none is listed twice.
    return subviewsRecursive(view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QWidget *spacerWithWidth(int width)
{
    return fixedSpacer(Qt::Horizontal, width);
}

QWidget *spacerWithHeight(int height)
{
    return fixedSpacer(Qt::Vertical, height);
}

QWidget *autoLayoutView()
{
    return new QWidget;
}

void removeAllArrangedSubviews(QBoxLayout *layout)
{
    // Hiding and unparenting take the widget off screen at once; deleteLater() leaves the deletion
    // to the event loop.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void asyncAfter(double seconds, const QObject *context, std::function<void()> work)
{
    // Seconds become rounded milliseconds: 0.25 gives 250.
    QTimer::singleShot(qRound(seconds * 1000), context, std::move(work));
}

const QEasingCurve &easeOut()
{
    // Built once, on the first call.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

std::optional<FileAttributes> fileAttributes(const QString &path)
{
    struct stat status {};
    // lstat() reports a symbolic link itself rather than its target, so isSymbolicLink can be
    // true.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        // Saved at once, since later calls may change errno.
        const int error = errno;
        Log::error(lcUi, u"FileAttribute error: "_s
                         % QStringLiteral("Error Domain=POSIX Code=%1 \"%2\" UserInfo={path=%3}")
                               .arg(error)
                               .arg(QString::fromLocal8Bit(std::strerror(error)), path));
        return std::nullopt;
    }
    const QFileInfo info(path);
    FileAttributes attributes;
    attributes.size = qint64(status.st_size);
    attributes.creationDate = info.birthTime();
    attributes.modificationDate = info.lastModified();
    attributes.isDirectory = S_ISDIR(status.st_mode);
    attributes.isSymbolicLink = S_ISLNK(status.st_mode);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    attributes.permissions = status.st_mode & 07777;
    attributes.owner = info.owner();
    attributes.group = info.group();
    return attributes;
}

} // namespace paneo::ui
