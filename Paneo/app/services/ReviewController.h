#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

namespace paneo {

class AppSettingsStream;

// How the review prompt reaches the user; tests answer it themselves.
class ReviewPrompter
{
public:
    virtual ~ReviewPrompter() = default;
    // answer(openPage, suppressFromNowOn) is called once when the prompt closes.
    virtual void ask(const QString &title, const QString &text, std::function<void(bool, bool)> answer) = 0;
    virtual void openUrl(const QUrl &url) = 0;
};

// A message box with a "Do not show this message again" box; pages open in the browser.
class MessageBoxReviewPrompter : public ReviewPrompter
{
public:
    void ask(const QString &title, const QString &text, std::function<void(bool, bool)> answer) override;
    void openUrl(const QUrl &url) override;
};

// Counts windows moved to saved layouts while the "request_review" flag is on,
// and from 50 on asks for a review, at most one prompt at a time.
class ReviewController : public QObject
{
    Q_OBJECT

public:
    static constexpr auto counterKey = "resizesSinceLastReview";
    static constexpr int resizesBeforePrompt = 50;
    static constexpr int promptDelayMs = 2000;

    ReviewController(AppSettingsStream *settings, std::function<bool()> isRequestReviewOn, QUrl reviewPage,
                     ReviewPrompter *prompter, QObject *parent = nullptr);

    void didResizeWindow();
    void requestReviewIfNeeded();
    void openReviewPage();
    int resizeCount() const;
    bool isPromptPending() const { return m_promptPending; }

private:
    void setResizeCount(int count);
    void showPrompt();

    AppSettingsStream *const m_settings;
    const std::function<bool()> m_isRequestReviewOn;
    const QUrl m_reviewPage;
    ReviewPrompter *const m_prompter;
    bool m_promptPending = false;
};

} // namespace paneo
