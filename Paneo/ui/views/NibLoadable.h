#pragma once

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <concepts>

namespace paneo::ui {

template <typename T>
T *loadFromNib(QWidget *parent = nullptr);

// Proof that a view is being built as the content of its own layout (what
// an interface file was on other systems). Only loadFromNib() can make one,
// so views that exist only that way cannot be created in any other.
class FromNib
{
    template <typename T>
    friend T *loadFromNib(QWidget *parent);
    FromNib() = default;
};

// A view that builds its content itself, made through loadFromNib().
template <typename T>
concept NibLoadable = std::derived_from<T, QWidget> && std::constructible_from<T, FromNib, QWidget *>;

// The view's unqualified class name, given to every view loadFromNib() makes.
template <typename T>
QString nibName()
{
    const QString name = QString::fromLatin1(T::staticMetaObject.className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// The one factory of nib views: a view that has no such content does not compile.
template <typename T>
T *loadFromNib(QWidget *parent)
{
    static_assert(NibLoadable<T>, "loadFromNib() needs a view constructible from (FromNib, QWidget *)");
    auto *view = new T(FromNib(), parent);
    view->setObjectName(nibName<T>());
    return view;
}

} // namespace paneo::ui
