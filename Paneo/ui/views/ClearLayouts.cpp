/*
 * Builds the clear-layouts confirmation: a wrapping question above a right-aligned row of Cancel
 * and Remove All. Each button reports its choice through onUserAction when a callback is set.
 * Cancel is the default button, so Enter keeps the layouts.
 */
#include "views/ClearLayouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace paneo::ui {

ClearLayouts::ClearLayouts(FromNib, QWidget *parent)
    : QWidget(parent)
{
    //: Question of the layouts gallery before it removes all layouts
    auto *question = new QLabel(tr("Remove all saved layouts?"), this);
    question->setWordWrap(true);
    //: Button that removes all saved layouts
    auto *clear = new QPushButton(tr("Remove All"), this);
    clear->setObjectName(QStringLiteral("clearButton"));
    //: Button that keeps the saved layouts
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &ClearLayouts::onClear);
    connect(cancel, &QPushButton::clicked, this, &ClearLayouts::onCancel);

    auto *buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge, with Cancel placed before Remove All.
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(clear);
    auto *layout = new QVBoxLayout(this);
    // Zero margins line the question and buttons up with the edges of whatever contains the view.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(question);
    layout->addLayout(buttons);
}

void ClearLayouts::onClear()
{
    // With no callback set, a click does nothing.
    if (onUserAction)
        onUserAction(Action::clear);
}

void ClearLayouts::onCancel()
{
    if (onUserAction)
        onUserAction(Action::cancel);
}

} // namespace paneo::ui
