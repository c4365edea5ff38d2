#pragma once

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>

namespace paneo::ui {

// Views that never receive a click, nor do their children: every click goes
// to whatever lies behind them.
class ClickThroughView : public QWidget
{
    Q_OBJECT

public:
    explicit ClickThroughView(QWidget *parent = nullptr);
};

// A text label (the kit's text field shows text only).
class ClickThroughTextField : public QLabel
{
    Q_OBJECT

public:
    explicit ClickThroughTextField(QWidget *parent = nullptr);
    explicit ClickThroughTextField(const QString &text, QWidget *parent = nullptr);
};

class ClickThroughImageView : public QLabel
{
    Q_OBJECT

public:
    explicit ClickThroughImageView(QWidget *parent = nullptr);
};

// A view whose children are arranged by its box layout.
class ClickThroughStackView : public QWidget
{
    Q_OBJECT

public:
    explicit ClickThroughStackView(QBoxLayout::Direction direction = QBoxLayout::LeftToRight,
                                   QWidget *parent = nullptr);

    QBoxLayout *stackLayout() const;
};

} // namespace paneo::ui
