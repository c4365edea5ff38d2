#pragma once

#include <QString>
#include <QUrl>

namespace paneo {

// The feedback board account, from the settings domain (ServiceSettings).
// Key and token are secrets: they go into request queries only, never into a
// log line or on screen.
struct FeedbackConfiguration {
    QUrl api;
    QString key;
    QString token;
    QString username; // the board member who receives the cards

    bool isComplete() const;

    // Reads the four settings; logs which are missing (by name, never a value).
    static FeedbackConfiguration fromSettings();
};

} // namespace paneo
