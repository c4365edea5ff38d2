#pragma once

#include "views/NibLoadable.h"

#include <QWidget>

class QLabel;

namespace paneo::ui {

class ProgressIndicator;

// A spinner over a status text. Its owner starts the spinner and writes the
// text. Made only through loadFromNib().
class LoadingView : public QWidget
{
    Q_OBJECT

public:
    LoadingView(FromNib, QWidget *parent);

    ProgressIndicator *loadingIndicator() const { return m_loadingIndicator; }
    QLabel *statusLabel() const { return m_statusLabel; }

private:
    ProgressIndicator *m_loadingIndicator;
    QLabel *m_statusLabel;
};

} // namespace paneo::ui
