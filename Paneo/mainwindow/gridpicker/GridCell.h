#pragma once

#include "views/CornerRadiusView.h"
#include "layouts/Layout.h"
#include "screens/DisplayConfiguration.h"

#include <QImage>
#include <QPointer>
#include <functional>

class QVariantAnimation;

namespace paneo {

class AppSettingsStream;

// One cell of a display's grid. Only the outer corners of the whole grid
// are round. It brightens while the pointer is over it or a band covers it.
class GridCell : public ui::CornerRadiusView
{
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)

public:
    static constexpr qreal cellCornerRadius = 8;
    static constexpr qreal normalAlpha = 0.2;
    static constexpr qreal highlightedAlpha = 0.5;

    GridCell(const IndexPath &indexPath, const DisplayConfiguration &displayConfiguration,
             AppSettingsStream *settings, QWidget *parent = nullptr);
    ~GridCell() override;

    const IndexPath &indexPath() const { return m_indexPath; }

    // Called with the cell's index path when the pointer enters it.
    std::function<void(const IndexPath &)> hover;
    // Called with the cell's index path when the cell is clicked.
    std::function<void(const IndexPath &)> singleSelection;

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected) { m_isSelected = selected; }
    bool isHighlighted() const { return m_isHighlighted; }
    // Fades to the bright or the normal look, unless motion is reduced.
    void setHighlighted(bool highlighted);

    // The alpha the cell is drawn with, without the brief brightening of a new grid.
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    // What is on screen now.
    qreal presentedAlpha() const;

    // Qt enters the cell under the pointer when a drag's button goes up; the
    // user did not point at it anew, so that enter is let pass.
    void ignoreNextEnter() { m_ignoreNextEnter = true; }

    // The click's action.
    void onClick();
    // Brightens briefly once, as a new grid appears.
    void flash();

    // The corners of a cell rounded in a grid of the given size.
    static ui::CornerMask cornerMask(const IndexPath &indexPath, qint64 columns, qint64 rows);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the drawn look depends on.
    struct Look {
        QSize size;
        qreal ratio = 0;
        QColor background;
        QColor border;
        qreal borderWidth = 0;
        qreal radius = 0;
        ui::CornerMask corners;
        bool operator==(const Look &) const = default;
    };
    static QImage lookOf(const ui::ShapeLayer &layer, const Look &look);
    void applyStyle();
    void applyColors();
    void stopAnimations();

    IndexPath m_indexPath;
    DisplayConfiguration m_displayConfiguration;
    AppSettingsStream *m_settings;
    bool m_isSelected = false;
    bool m_isHighlighted = false;
    bool m_ignoreNextEnter = false;
    qreal m_alpha = normalAlpha;
    QPointer<QVariantAnimation> m_alphaAnimation;
    QPointer<QVariantAnimation> m_flash;
    Look m_lookOf;
    QImage m_fillLook;
    QImage m_borderLook;
};

} // namespace paneo
