#pragma once

#include <QListView>
#include <optional>

namespace paneo::ui {

// A list that remembers which item of its first section (its top-level
// rows) the last context-menu request was over.
class ClickedCollectionView : public QListView
{
    Q_OBJECT

public:
    explicit ClickedCollectionView(QWidget *parent = nullptr);

    std::optional<int> clickedIndex() const { return m_clickedIndex; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::optional<int> m_clickedIndex;
};

} // namespace paneo::ui
