/*
 * Builds a column with the progress indicator centred above the status label. Stretches above and
 * below keep both in the vertical middle.
 */
#include "views/LoadingView.h"

#include "controls/ProgressIndicator.h"

#include <QLabel>
#include <QVBoxLayout>

namespace paneo::ui {

LoadingView::LoadingView(FromNib, QWidget *parent)
    : QWidget(parent)
    , m_loadingIndicator(new ProgressIndicator(this))
    , m_statusLabel(new QLabel(this))
{
    // The view fills its background with the palette's window colour, covering whatever lies
    // beneath it.
    setAutoFillBackground(true);
    m_statusLabel->setAlignment(Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_loadingIndicator, 0, Qt::AlignHCenter);
    layout->addWidget(m_statusLabel);
    layout->addStretch();
}

} // namespace paneo::ui
