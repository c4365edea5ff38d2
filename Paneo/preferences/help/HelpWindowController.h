#pragma once

#include "help/HelpTopic.h"

#include <QWidget>

class QUrl;

namespace paneo {

class TutorialsManager;
class VideoPlayerView;

// The help window's content: the looping video of one topic.
class HelpViewController : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewController(QWidget *parent = nullptr);
    ~HelpViewController() override;

    void play(const QUrl &url);
    void stop();

    VideoPlayerView *playerView() const { return m_playerView; }

private:
    VideoPlayerView *m_playerView;
};

// The window that plays the short video explaining one feature. Its callers
// keep one per place; showing another topic replaces the video that plays.
class HelpWindowController : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindowController(TutorialsManager *tutorialsManager, QWidget *parent = nullptr);

    using QWidget::show;
    // Opens the window, centred, playing the topic's video; a topic without
    // a playable video opens nothing.
    void show(HelpTopic topic);

    HelpViewController *contentViewController() const { return m_content; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TutorialsManager *m_tutorialsManager;
    HelpViewController *m_content;
};

} // namespace paneo
