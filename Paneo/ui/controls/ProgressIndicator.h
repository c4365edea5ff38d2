#pragma once

#include <QWidget>

class QVariantAnimation;

namespace paneo::ui {

// A spinning indicator of work whose end is not known.
class ProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressIndicator(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_rotation;
};

} // namespace paneo::ui
