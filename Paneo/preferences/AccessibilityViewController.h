#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace paneo {

namespace x11 {
struct XServerCapabilities;
}

// The content of the permission window: what is missing, a button to check
// again, and the application's version.
class AccessibilityViewController : public QWidget
{
    Q_OBJECT

public:
    explicit AccessibilityViewController(QWidget *parent = nullptr);

    // Run by the button; nothing happens while it is unset.
    std::function<void()> grantAccess;

    void setMissingRequirements(const x11::XServerCapabilities &capabilities);

    QLabel *appVersionLabel() const { return m_appVersionLabel; }
    QLabel *stepsLabel() const { return m_stepsLabel; }
    QPushButton *grantButton() const { return m_grantButton; }

public Q_SLOTS:
    void openPreferences();

protected:
    // The window moves when its background is dragged.
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_appVersionLabel;
    QLabel *m_stepsLabel;
    QPushButton *m_grantButton;
};

} // namespace paneo
