#pragma once

#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

class QBoxLayout;
class QEasingCurve;
class QObject;
class QWidget;

namespace paneo::ui {

// Makes the view a child of the parent that always fills it, less the
// insets, above the parent's other children. The parent's layout must be
// empty or made by an earlier pin(). A null parent is a programming error.
void pin(QWidget *view, QWidget *parent, QMargins insets = {});

// Every widget below the view, each followed by its own descendants.
QList<QWidget *> allSubviews(const QWidget *view);
QList<QWidget *> subviewsRecursive(const QList<QWidget *> &views);

// Empty views of a fixed width or height.
QWidget *spacerWithWidth(int width);
QWidget *spacerWithHeight(int height);
QWidget *autoLayoutView();

// Takes every item out of the layout; its widgets are deleted.
void removeAllArrangedSubviews(QBoxLayout *layout);

// Runs the work on the context's thread after the delay, unless the
// context is destroyed first.
void asyncAfter(double seconds, const QObject *context, std::function<void()> work);

// The shared ease-out curve of the kit's animations.
const QEasingCurve &easeOut();

struct FileAttributes {
    qint64 size = 0;
    QDateTime creationDate;
    QDateTime modificationDate;
    bool isDirectory = false;
    bool isSymbolicLink = false;
    uint permissions = 0;
    QString owner;
    QString group;
};

// The file's attributes, or nothing (and one error line in the log).
std::optional<FileAttributes> fileAttributes(const QString &path);

} // namespace paneo::ui
