#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QStackedWidget;
class QVideoWidget;

namespace paneo {

namespace ui {
class ProgressIndicator;
}

// Plays one video at a time, looping without end. A spinner turns until the
// video is buffered; a video that cannot be played, or no video at all,
// shows a message in its place.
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

    QMediaPlayer *player() const { return m_player; }
    ui::ProgressIndicator *loadingIndicator() const { return m_loadingIndicator; }
    QLabel *messageLabel() const { return m_message; }
    QVideoWidget *videoWidget() const { return m_video; }

private:
    void mediaStatusChanged();

    QStackedWidget *m_pages;
    ui::ProgressIndicator *m_loadingIndicator;
    QLabel *m_message;
    QVideoWidget *m_video;
    QMediaPlayer *m_player;
};

} // namespace paneo
