#pragma once

#include "config/AppSettingsKey.h"
#include "gridpicker/GridPickerContext.h"
#include "gridpicker/SelectionState.h"
#include "screens/Screen.h"

#include <QHash>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QPropertyAnimation;

namespace paneo {

class ScreenView;

// The grid picker of the main window: a small picture of every connected
// display, placed as the displays are arranged, or only the one under the
// pointer when the user asked for that. It keeps its pictures and its own
// size in step with the displays and the settings, and passes on what the
// user picks on any display's grid.
class ScreenContainer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QSize containerSize READ containerSize WRITE setContainerSize)

public:
    // The reference display's picture is this high; every other one in proportion.
    static constexpr qreal referenceHeight = 170;
    static constexpr int displayChangeDelayMs = 1000;
    static constexpr int fadeInMs = 500;
    static constexpr int fadeOutMs = 150;
    static constexpr int resizeMs = 300;

    // The container's size and each shown display's picture frame, in the
    // container's coordinates (y down, the arrangement starting at 0, 0).
    struct Arrangement {
        QSizeF size;
        QList<QPair<quint32, QRectF>> frames;
    };
    // None without a screen under the pointer or with a reference screen of no height.
    static std::optional<Arrangement> arrangement(const QList<ScreenInfo> &screens,
                                                  const std::optional<ScreenInfo> &currentScreen, bool currentOnly);

    explicit ScreenContainer(const GridPickerContext &context, QWidget *parent = nullptr);
    ~ScreenContainer() override;

    // Every selection state of every grid, with the screen of its display.
    std::function<void(const SelectionState &, const ScreenInfo &)> selectionHandler;
    // The name of the display under the pointer; none when it left the pictures.
    std::function<void(const std::optional<QString> &)> screenNameHandler;

    // Before the main window shows: the picture under the pointer in
    // current-screen mode, else every display's present picture.
    void rebuildScreens();
    // Sizes the container and places the pictures anew; with rebuild every
    // picture is made anew, else the present ones stay where they can.
    void didChangeScreenParameters(bool rebuildScreens);
    // A report of a display change, handled one second after it was sent.
    void screenDidChange(Screen::State state);

    // The picture of each display on show, by display number.
    const QMap<quint32, ScreenView *> &screenViews() const { return m_screenViews; }

    QSize containerSize() const { return size(); }
    void setContainerSize(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isCurrentOnly() const;
    void onSettingsChange(AppSettingsKey key);
    void onScreenChange(Screen::State state);
    void layoutScreenViews(bool rebuild);
    QList<quint32> shownDisplayIDs(const std::optional<ScreenInfo> &currentScreen) const;
    void placeScreenView(quint32 displayID, const QRectF &frame);
    ScreenView *makeScreenView(quint32 displayID, const QRect &frame);
    void removeScreenView(ScreenView *view, quint32 displayID);
    void forwardSelection(const SelectionState &state, quint32 displayID);
    const QImage &shadowImage(const QSize &size, QPoint *origin);

    GridPickerContext m_context;
    QMap<quint32, ScreenView *> m_screenViews;
    QPointer<QPropertyAnimation> m_resizeAnimation;
    QHash<quint64, QPair<QImage, QPoint>> m_shadows;
};

} // namespace paneo
