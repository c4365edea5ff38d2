#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace paneo {

class VideoSurface;

namespace ui {
class ProgressIndicator;
}

// Plays one video at a time, looping without end. A spinner turns until the
// video is buffered; a video that cannot be played, or no video at all,
// shows a message in its place. The player itself comes from the video
// plugin, loaded with the first video played.
class VideoPlayerView : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPlayerView(QWidget *parent = nullptr);
    ~VideoPlayerView() override;

    // Stops what plays and plays the address (https or a local file);
    // another address shows the message instead and is logged.
    void play(const QUrl &url);
    // Stops and forgets the video.
    void stop();
    // No video to play: the message instead of the player.
    void showMessage(const QString &message);

    // The address playing; empty when none plays.
    QUrl source() const;
    ui::ProgressIndicator *loadingIndicator() const { return m_loadingIndicator; }
    QLabel *messageLabel() const { return m_message; }

private:
    VideoSurface *surface();
    void buffered();
    void failed(const QString &reason);

    QStackedWidget *m_pages;
    ui::ProgressIndicator *m_loadingIndicator;
    QLabel *m_message;
    VideoSurface *m_surface = nullptr;
};

} // namespace paneo
