/*
 * Builds a row of five checkable star buttons, centred between stretches. Clicking a star checks
 * it and every lower star and unchecks the higher ones.
 */
#include "controls/RatingView.h"

#include "drawing/Icon.h"

#include <QHBoxLayout>
#include <QIcon>

namespace paneo::ui {

StarButton::StarButton(int star, QWidget *parent)
    : QToolButton(parent)
    , m_star(star)
{
    QIcon icon;
    // The outline shows while the button is off, the filled star while it is on.
    icon.addPixmap(symbolImage(paletteConfiguration(), std::nullopt, Icon::star), QIcon::Normal, QIcon::Off);
    icon.addPixmap(symbolImage(paletteConfiguration(), std::nullopt, Icon::starFill), QIcon::Normal, QIcon::On);
    setIcon(icon);
    setIconSize(QSize(16, 16));
    setAccessibleName(QStringLiteral("star"));
    // Checkable, so the On pixmap shows while the button is checked.
    setCheckable(true);
    setAutoRaise(true);
}

RatingView::RatingView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->addStretch();
    for (int star = 1; star <= 5; ++star) {
        auto *button = new StarButton(star, this);
        // A click first toggles the button itself, then rate sets every star, so clicking the
        // highest checked star keeps it checked.
        connect(button, &StarButton::clicked, this, [this, star] { rate(star); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    layout->addStretch();
}

void RatingView::rate(int star)
{
    // Rating 2 turns stars 1 and 2 on and 3 to 5 off.
    for (StarButton *button : std::as_const(m_buttons))
        button->setChecked(button->star() <= star);
}

} // namespace paneo::ui
