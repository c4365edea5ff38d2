#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>

namespace paneo::ui {

// One star of a rating: an outline that is filled while the button is on.
class StarButton : public QToolButton
{
    Q_OBJECT

public:
    explicit StarButton(int star, QWidget *parent = nullptr);

    int star() const { return m_star; }
    QSize sizeHint() const override { return {24, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    const int m_star;
};

// Five stars in a row; clicking one turns it and every star before it on.
class RatingView : public QWidget
{
    Q_OBJECT

public:
    explicit RatingView(QWidget *parent = nullptr);

    const QList<StarButton *> &buttons() const { return m_buttons; }

private:
    void rate(int star);

    QList<StarButton *> m_buttons;
};

} // namespace paneo::ui
