#pragma once

#include <QWidget>

namespace paneo {

class Updater;

// The banner laid over the main window while this version is no longer
// supported; it offers to check for updates.
class DeprecationView : public QWidget
{
    Q_OBJECT

public:
    // Without an updater the button does nothing.
    explicit DeprecationView(Updater *updater, QWidget *parent = nullptr);

    void onCheckUpdates();

private:
    Updater *m_updater;
};

} // namespace paneo
