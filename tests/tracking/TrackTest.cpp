// Tracking events fanned out to providers, with their categories and properties.

#include <HttpTrackingProvider.h>
#include <Track.h>
#include <TrackingEvent.h>

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct RecordingProvider : TrackingProvider {
    RecordingProvider(QString identifier, QString secret)
        : m_identifier(std::move(identifier))
        , m_secret(std::move(secret))
    {
    }
    QString identifier() const override { return m_identifier; }
    QString secret() const override { return m_secret; }
    void start(const QString &userIdentifier) override { starts << userIdentifier; }
    void track(const TrackingEvent &event) override { events << event.name(); }
    void track(const QString &eventName) override { events << eventName; }

    QString m_identifier;
    QString m_secret;
    QStringList starts;
    QStringList events;
};

struct Event : TrackingEvent {
    TrackingCategory category() const override { return m_category; }
    QString name() const override { return m_name; }
    QVariantMap properties() const override { return m_properties; }

    TrackingCategory m_category = TrackingCategory::UserAction;
    QString m_name;
    QVariantMap m_properties;
};

} // namespace

// The registry lives for the process; ctest runs each case in its own process.
TEST(Track, FanOutRules)
{
    const auto a = std::make_shared<RecordingProvider>(u"A"_s, u"secret"_s);
    const auto aAgain = std::make_shared<RecordingProvider>(u"A"_s, u"secret"_s);
    const auto aOtherSecret = std::make_shared<RecordingProvider>(u"A"_s, u"other"_s);

    Track::trackEvent(u"early"_s);
    EXPECT_TRUE(a->events.isEmpty());

    Track::registerProviders({a, aOtherSecret}, u"ID-1"_s);
    Track::registerProviders({a, aAgain}, u"ID-2"_s);
    EXPECT_EQ(a->starts, (QStringList{u"ID-1"_s, u"ID-2"_s})) << "registering again starts again";
    EXPECT_EQ(aAgain->starts, QStringList{u"ID-2"_s});

    Event grid;
    grid.m_name = u"Grid"_s;
    Track::trackEvent(grid);
    Track::trackEvent(u"applicationDidFinishLaunching"_s);
    EXPECT_EQ(a->events, (QStringList{u"Grid"_s, u"applicationDidFinishLaunching"_s})) << "one entry, one call";
    EXPECT_TRUE(aAgain->events.isEmpty()) << "an equal provider does not replace the registered one";
    EXPECT_EQ(aOtherSecret->events.size(), 2) << "another secret is another provider";
}

TEST(Track, CategoriesAndProperties)
{
    EXPECT_EQ(trackingCategoryFromRawValue(u"[Preferences]"_s), TrackingCategory::Preferences);
    EXPECT_EQ(trackingCategoryFromRawValue(u"[User Action]"_s), TrackingCategory::UserAction);
    EXPECT_EQ(trackingCategoryFromRawValue(u"User Action"_s), std::nullopt);

    Event event;
    event.m_category = TrackingCategory::Preferences;
    event.m_name = u"Grid"_s;
    EXPECT_EQ(HttpTrackingProvider::eventName(event), u"[Preferences] Grid"_s);
    event.m_category = TrackingCategory::UserAction;
    EXPECT_EQ(HttpTrackingProvider::eventName(event), u"[User Action] Grid"_s);

    const QVariantMap texts = HttpTrackingProvider::textProperties({
        {u"text"_s, u"5"_s},
        {u"number"_s, 5},
        {u"flag"_s, true},
        {u"date"_s, QDateTime::currentDateTime()},
        {u"missing"_s, QVariant()},
    });
    EXPECT_EQ(texts, (QVariantMap{{u"text"_s, u"5"_s},
                                  {u"number"_s, QString()},
                                  {u"flag"_s, QString()},
                                  {u"date"_s, QString()},
                                  {u"missing"_s, QString()}}));
}
