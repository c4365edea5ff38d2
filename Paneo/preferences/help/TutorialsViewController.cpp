#include "help/TutorialsViewController.h"

#include "help/TutorialsManager.h"
#include "help/VideoPlayerView.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QShowEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int kRowRadius = 5;
constexpr int kLabelInset = 8;
constexpr int kListSpacing = 4;

} // namespace

TutorialNameView::TutorialNameView(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_nameLabel(new QLabel(text, this))
{
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *inset = new QHBoxLayout(this);
    inset->setContentsMargins(kLabelInset, kLabelInset, kLabelInset, kLabelInset);
    inset->addWidget(m_nameLabel);
    updateLook();
}

void TutorialNameView::select()
{
    if (m_isSelected)
        return;
    m_isSelected = true;
    if (selected)
        selected(this);
    updateLook();
}

void TutorialNameView::deselect()
{
    m_isSelected = false;
    updateLook();
}

void TutorialNameView::mousePressEvent(QMouseEvent *)
{
    select();
}

void TutorialNameView::updateLook()
{
    QPalette look = m_nameLabel->palette();
    look.setColor(QPalette::WindowText,
                  m_isSelected ? QColor(Qt::white) : palette().color(QPalette::Active, QPalette::WindowText));
    m_nameLabel->setPalette(look);
    update();
}

void TutorialNameView::paintEvent(QPaintEvent *)
{
    if (!m_isSelected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), kRowRadius, kRowRadius);
    painter.fillPath(shape, palette().color(QPalette::Active, QPalette::Highlight));
}

TutorialsViewController::TutorialsViewController(TutorialsManager *tutorialsManager, QWidget *parent)
    : QWidget(parent)
    , m_tutorialsManager(tutorialsManager)
    , m_playerContainer(new VideoPlayerView)
{
    setWindowTitle(tr("Tutorials", "Tutorials window title"));

    auto *list = new QWidget;
    auto *stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kListSpacing);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->setFixedWidth(220);

    auto *done = new QPushButton(tr("Done", "Tutorials window button"));
    done->setObjectName(u"doneButton"_s);
    connect(done, &QPushButton::clicked, this, &TutorialsViewController::onDone);

    auto *side = new QVBoxLayout;
    side->addWidget(scroll, 1);
    side->addWidget(done, 0, Qt::AlignLeft);
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(side);
    columns->addWidget(m_playerContainer, 1);
    resize(860, 440);

    QList<VideoTutorial> tutorials = m_tutorialsManager->tutorials();
    std::stable_sort(tutorials.begin(), tutorials.end(),
                     [](const VideoTutorial &a, const VideoTutorial &b) { return a.name < b.name; });
    int number = 0;
    for (const VideoTutorial &tutorial : std::as_const(tutorials)) {
        auto *row = new TutorialNameView(u"%1. %2"_s.arg(++number).arg(tutorial.name), list);
        row->selected = [this, tutorial](TutorialNameView *view) { select(tutorial, view); };
        stack->addWidget(row);
        m_rows << row;
    }
    stack->addStretch();
}

void TutorialsViewController::select(const VideoTutorial &tutorial, TutorialNameView *row)
{
    if (m_selectedTutorialView)
        m_selectedTutorialView->deselect();
    m_playerContainer->play(QUrl(tutorial.url, QUrl::StrictMode));
    m_selectedTutorialView = row;
}

void TutorialsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_rows.isEmpty()) {
        m_playerContainer->showMessage(
            tr("No tutorials are available in this version of Paneo.", "Tutorials window empty state"));
        return;
    }
    // Opening the window (again) plays the first tutorial.
    if (m_selectedTutorialView)
        m_selectedTutorialView->deselect();
    m_selectedTutorialView = nullptr;
    m_rows.first()->select();
}

void TutorialsViewController::onDone()
{
    m_playerContainer->stop();
    window()->close();
}

void TutorialsViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_playerContainer->stop();
}

} // namespace paneo
