#pragma once

#include "help/HelpTopic.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QIODevice;

namespace paneo {

// One tutorial video: its identifier (a help topic's text), the name shown in
// the list and the address of the video.
struct VideoTutorial {
    QString id;
    QString name;
    QString url;

    friend bool operator==(const VideoTutorial &, const VideoTutorial &) = default;
};

// The tutorials list: the property list "tutorials" of the application's
// resources (an array of dictionaries with the strings "id", "name" and
// "url"). Each video's address comes from the settings domain under
// "tutorials/<id>" when set there, else from the list. Only tutorials with an
// https or local-file address are kept. Read on first use and kept for the run.
class TutorialsManager
{
public:
    static constexpr auto defaultListPath = ":/paneo/tutorials.plist";
    // The configured address of a tutorial; empty when none is configured.
    using AddressLookup = std::function<QString(const QString &tutorialId)>;

    // Without a lookup the addresses are read from the settings domain.
    explicit TutorialsManager(QString listPath = QString::fromLatin1(defaultListPath), AddressLookup addressOf = {});

    const QList<VideoTutorial> &tutorials();
    // The first tutorial in list order whose id is the topic's text.
    std::optional<VideoTutorial> tutorial(HelpTopic topic);

    // The list read from a property list; none (and the reason) when it is not one.
    static std::optional<QList<VideoTutorial>> decode(QIODevice &device, QString *error);
    // An address the players accept: https with a host, or a local file.
    static bool isPlayableAddress(const QUrl &url);

private:
    QList<VideoTutorial> load() const;

    QString m_listPath;
    AddressLookup m_addressOf;
    std::optional<QList<VideoTutorial>> m_tutorials;
};

} // namespace paneo
