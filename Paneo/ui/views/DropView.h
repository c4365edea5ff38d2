#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QMimeData;

namespace paneo::ui {

// A target for dropping a picture file over part of a container. Clicks and
// drags pass through the view itself, so the container receives the drag
// and the view answers for it while the pointer is inside it: it highlights
// and accepts files whose extension it expects.
class DropView : public QWidget
{
    Q_OBJECT

public:
    // The container must exist; the view is made inside it.
    explicit DropView(QWidget *container);

    std::function<void(const QUrl &)> onDrop;
    // Compared exactly: upper-case extensions are not accepted.
    const QStringList expectedExt{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpeg")};

    // The first address the drag carries, standardised.
    static std::optional<QUrl> droppedFile(const QMimeData *data);
    bool isHighlighted() const { return m_highlighted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool accepts(const QMimeData *mime) const;
    void setHighlighted(bool highlighted);

    bool m_highlighted = false;
};

} // namespace paneo::ui
