/*
 * Applies padding as the label's contents margins, rounded to whole pixels. For example, 2.5 by
 * 1.4 becomes 3 left and right and 1 top and bottom.
 */
#include "views/InsetTextfield.h"

#include <cmath>

namespace paneo::ui {

InsetTextfield::InsetTextfield(QWidget *parent)
    : QLabel(parent)
{
}

void InsetTextfield::setPadding(QSizeF padding)
{
    if (padding == m_padding)
        return;
    m_padding = padding;
    const int horizontal = int(std::lround(padding.width()));
    const int vertical = int(std::lround(padding.height()));
    setContentsMargins(horizontal, vertical, horizontal, vertical);
}

} // namespace paneo::ui
