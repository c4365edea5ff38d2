#pragma once

#include <QLabel>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace paneo {

class TutorialsManager;
class VideoPlayerView;
struct VideoTutorial;

// One numbered row of the tutorials list; a click selects it.
class TutorialNameView : public QWidget
{
    Q_OBJECT

public:
    explicit TutorialNameView(const QString &text, QWidget *parent = nullptr);

    // Called when the row becomes selected.
    std::function<void(TutorialNameView *)> selected;

    bool isSelected() const { return m_isSelected; }
    // Selecting a selected row does nothing; selecting another calls `selected`.
    void select();
    void deselect();

    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateLook();

    QLabel *m_nameLabel;
    bool m_isSelected = false;
};

// The tutorials window: the numbered list of tutorials, sorted by name,
// beside a player that loops the selected one. Without tutorials it says so.
class TutorialsViewController : public QWidget
{
    Q_OBJECT

public:
    explicit TutorialsViewController(TutorialsManager *tutorialsManager, QWidget *parent = nullptr);

    // Stops the video and closes the window.
    void onDone();

    QList<TutorialNameView *> rows() const { return m_rows; }
    TutorialNameView *selectedTutorialView() const { return m_selectedTutorialView; }
    VideoPlayerView *playerView() const { return m_playerContainer; }

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void select(const VideoTutorial &tutorial, TutorialNameView *row);

    TutorialsManager *m_tutorialsManager;
    QList<TutorialNameView *> m_rows;
    TutorialNameView *m_selectedTutorialView = nullptr;
    VideoPlayerView *m_playerContainer;
};

} // namespace paneo
