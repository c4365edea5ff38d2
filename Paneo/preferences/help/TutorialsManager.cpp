#include "help/TutorialsManager.h"

#include "PreferencesLog.h"

#include <NetworkPolicy.h>
#include <RegularFile.h>
#include "config/ServiceSettings.h"

#include <QBuffer>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::loggableUrl;

constexpr Log::Area tutorialsManagerLog{lcPreferences, u"TutorialsManager"};

namespace paneo {

namespace {

// A list of a few videos; anything near this is not our file.
constexpr qint64 kMaximumListBytes = 1 << 20;

QString configuredAddress(const QString &tutorialId)
{
    const QByteArray key = "tutorials/" + tutorialId.toUtf8();
    return ServiceSettings::value(key.constData());
}

// One <dict> of string values; the reader stands on its start element.
std::optional<VideoTutorial> readTutorial(QXmlStreamReader &reader, QString *error)
{
    QHash<QString, QString> values;
    QString key;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"key") {
            key = reader.readElementText();
        } else if (reader.name() == u"string" && !key.isEmpty()) {
            values.insert(key, reader.readElementText());
            key.clear();
        } else {
            *error = u"Unexpected <%1> in a tutorial at line %2"_s.arg(reader.name()).arg(reader.lineNumber());
            return std::nullopt;
        }
    }
    for (const QString &required : {u"id"_s, u"name"_s, u"url"_s}) {
        if (!values.contains(required)) {
            *error = u"A tutorial has no \"%1\" before line %2"_s.arg(required).arg(reader.lineNumber());
            return std::nullopt;
        }
    }
    return VideoTutorial{values.value(u"id"_s), values.value(u"name"_s), values.value(u"url"_s)};
}

} // namespace

TutorialsManager::TutorialsManager(QString listPath, AddressLookup addressOf)
    : m_listPath(std::move(listPath))
    , m_addressOf(addressOf ? std::move(addressOf) : AddressLookup(&configuredAddress))
{
}

const QList<VideoTutorial> &TutorialsManager::tutorials()
{
    if (!m_tutorials)
        m_tutorials = load();
    return *m_tutorials;
}

std::optional<VideoTutorial> TutorialsManager::tutorial(HelpTopic topic)
{
    const QString identifier = tutorialIdentifier(topic);
    for (const VideoTutorial &tutorial : tutorials()) {
        if (tutorial.id == identifier)
            return tutorial;
    }
    return std::nullopt;
}

std::optional<QList<VideoTutorial>> TutorialsManager::decode(QIODevice &device, QString *error)
{
    QXmlStreamReader reader(&device);
    if (!reader.readNextStartElement() || reader.name() != u"plist") {
        *error = u"The file is not a property list"_s;
        return std::nullopt;
    }
    if (!reader.readNextStartElement() || reader.name() != u"array") {
        *error = u"The property list does not hold an array"_s;
        return std::nullopt;
    }
    QList<VideoTutorial> tutorials;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"dict") {
            *error = u"Unexpected <%1> in the array at line %2"_s.arg(reader.name()).arg(reader.lineNumber());
            return std::nullopt;
        }
        std::optional<VideoTutorial> tutorial = readTutorial(reader, error);
        if (!tutorial)
            return std::nullopt;
        tutorials << *tutorial;
    }
    if (reader.hasError()) {
        *error = reader.errorString();
        return std::nullopt;
    }
    return tutorials;
}

bool TutorialsManager::isPlayableAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.isLocalFile())
        return !url.toLocalFile().isEmpty();
    return url.scheme() == u"https" && !url.host().isEmpty();
}

QList<VideoTutorial> TutorialsManager::load() const
{
    // A regular file only: a FIFO in its place would block the interface.
    platform::RegularFile file = platform::RegularFile::read(m_listPath, kMaximumListBytes);
    if (file.status != platform::RegularFile::Status::Read && file.status != platform::RegularFile::Status::TooLarge) {
        Log::error(lcPreferences, u"Error loading tutorials file"_s);
        return {};
    }
    QString error;
    std::optional<QList<VideoTutorial>> decoded;
    if (file.status == platform::RegularFile::Status::TooLarge) {
        error = u"The file is larger than %1 bytes"_s.arg(kMaximumListBytes);
    } else {
        QBuffer buffer(&file.bytes);
        buffer.open(QIODevice::ReadOnly);
        decoded = decode(buffer, &error);
    }
    if (!decoded) {
        Log::error(lcPreferences, u"Error decoding tutorials. Error: "_s + error);
        return {};
    }

    QList<VideoTutorial> playable;
    for (VideoTutorial tutorial : *decoded) {
        const QString configured = m_addressOf(tutorial.id).trimmed();
        if (!configured.isEmpty())
            tutorial.url = configured;
        const QUrl url(tutorial.url, QUrl::StrictMode);
        if (!isPlayableAddress(url)) {
            Log::warning(tutorialsManagerLog, u"The tutorial \"%1\" is left out: its video address %2"_s.arg(
                tutorial.id, tutorial.url.isEmpty() ? u"is not configured"_s
                                                    : u"is not https or a local file: "_s + loggableUrl(url)));
            continue;
        }
        playable << tutorial;
    }
    return playable;
}

} // namespace paneo
