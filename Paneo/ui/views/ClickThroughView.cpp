#include "views/ClickThroughView.h"

namespace paneo::ui {

namespace {

// Qt skips such a widget, and everything inside it, when it looks for the
// widget under the pointer.
void letClicksThrough(QWidget *view)
{
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

ClickThroughView::ClickThroughView(QWidget *parent)
    : QWidget(parent)
{
    letClicksThrough(this);
}

ClickThroughTextField::ClickThroughTextField(QWidget *parent)
    : QLabel(parent)
{
    letClicksThrough(this);
}

ClickThroughTextField::ClickThroughTextField(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    letClicksThrough(this);
}

ClickThroughImageView::ClickThroughImageView(QWidget *parent)
    : QLabel(parent)
{
    letClicksThrough(this);
}

ClickThroughStackView::ClickThroughStackView(QBoxLayout::Direction direction, QWidget *parent)
    : QWidget(parent)
{
    letClicksThrough(this);
    auto *layout = new QBoxLayout(direction, this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QBoxLayout *ClickThroughStackView::stackLayout() const
{
    return static_cast<QBoxLayout *>(layout());
}

} // namespace paneo::ui
