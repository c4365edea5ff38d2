#pragma once

#include <QLabel>
#include <QSizeF>

namespace paneo::ui {

// A text with inner padding: pw on the left and right, ph at the top and
// bottom, added to its size too.
class InsetTextfield : public QLabel
{
    Q_OBJECT

public:
    explicit InsetTextfield(QWidget *parent = nullptr);

    QSizeF padding() const { return m_padding; }
    void setPadding(QSizeF padding);

private:
    QSizeF m_padding;
};

} // namespace paneo::ui
