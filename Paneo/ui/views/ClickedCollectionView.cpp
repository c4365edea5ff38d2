/*
 * Before the base class handles a context-menu request, records which top-level row's visual
 * rectangle contains the pointer, so menu actions can read clickedIndex().
 */
#include "views/ClickedCollectionView.h"

#include <QContextMenuEvent>

namespace paneo::ui {

ClickedCollectionView::ClickedCollectionView(QWidget *parent)
    : QListView(parent)
{
}

void ClickedCollectionView::contextMenuEvent(QContextMenuEvent *event)
{
    // Cleared first, so a request over empty space or with no model leaves no stale row from an
    // earlier one.
    m_clickedIndex.reset();
    if (QAbstractItemModel *items = model()) {
        const int count = items->rowCount(rootIndex());
        for (int row = 0; row < count; ++row) {
            if (visualRect(items->index(row, 0, rootIndex())).contains(event->pos())) {
                m_clickedIndex = row;
                break;
            }
        }
    }
    QListView::contextMenuEvent(event);
}

} // namespace paneo::ui
