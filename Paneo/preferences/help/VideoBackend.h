#pragma once

#include <QtPlugin>

#include <functional>

class QString;
class QUrl;
class QWidget;

namespace paneo {

// A video that plays in a loop inside a widget. The player and its widget come
// from a plugin, so Qt Multimedia (with its audio and codec libraries) is
// loaded the first time a video plays, never at start.
class VideoSurface
{
public:
    struct Callbacks {
        // The video is buffered: its frames show from now on.
        std::function<void()> buffered;
        // The video cannot be played; the player's own reason.
        std::function<void(const QString &reason)> failed;
    };

    virtual ~VideoSurface() = default;

    // The widget that shows the frames; its parent owns it and this surface with it.
    virtual QWidget *widget() = 0;
    // Plays the address from the start, looping without end.
    virtual void play(const QUrl &url) = 0;
    // Stops and forgets the video.
    virtual void stop() = 0;
    // The address playing, empty after stop().
    virtual QUrl source() const = 0;
};

// What the plugin offers: surfaces, each owned by the widget it is made under.
class VideoBackend
{
public:
    virtual ~VideoBackend() = default;
    virtual VideoSurface *createSurface(QWidget *parent, VideoSurface::Callbacks callbacks) = 0;
};

} // namespace paneo

#define PaneoVideoBackend_iid "com.tallowmereapps.paneo.VideoBackend/1"
Q_DECLARE_INTERFACE(paneo::VideoBackend, PaneoVideoBackend_iid)
