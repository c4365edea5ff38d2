#pragma once

#include <QObject>

namespace paneo::ui {

enum class Appearance { light, dark };

// Tells the kit's views whether the desktop is light or dark and when that
// changes. Until the application installs its own source, the kit reads the
// lightness of the application palette.
class AppearanceSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static AppearanceSource *instance();
    // Set at start-up, before the first view asks. The source stays the
    // caller's; the palette's comes back when it is destroyed.
    static void setInstance(AppearanceSource *source);

    virtual Appearance appearance() const = 0;

Q_SIGNALS:
    void appearanceChanged(paneo::ui::Appearance appearance);
};

// The palette's lightness: dark when the window background is dark.
class PaletteAppearanceSource : public AppearanceSource
{
    Q_OBJECT

public:
    explicit PaletteAppearanceSource(QObject *parent = nullptr);
    Appearance appearance() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace paneo::ui
