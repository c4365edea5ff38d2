#pragma once

#include <QWidget>

namespace paneo::ui {

// A view tiled with an image of the application's resources, lined up with
// its window so neighbouring pattern views join seamlessly.
class PatternView : public QWidget
{
    Q_OBJECT

public:
    PatternView(const QString &patternName, QWidget *parent = nullptr);

    QString patternName() const { return m_patternName; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QString m_patternName;
};

} // namespace paneo::ui
