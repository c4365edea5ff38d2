#include "settings/AboutViewController.h"

#include "settings/CurrentVersion.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString text(const char *source, const char *comment = "About preferences")
{
    return QCoreApplication::translate("Preferences", source, comment);
}

} // namespace

AboutViewController::AboutViewController(const QUrl &website, QWidget *parent)
    : SettingsPane(u"About"_s, text("About", "Shown in the info prefs window"), ui::Icon::info, parent)
    , m_website(website)
    , m_appVersionLabel(new QLabel(currentVersionString(), this))
    , m_termsOfUse(new QPushButton(text("Terms of Use"), this))
    , m_privacyPolicy(new QPushButton(text("Privacy Policy"), this))
{
    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(u":/paneo/settings/com.tallowmereapps.paneo.svg"_s).pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(u"<b>Paneo</b>"_s, this);
    name->setAlignment(Qt::AlignCenter);
    m_appVersionLabel->setAlignment(Qt::AlignCenter);
    m_appVersionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *summary = new QLabel(text("Places your windows on a grid."), this);
    summary->setAlignment(Qt::AlignCenter);
    summary->setEnabled(false);

    auto *links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(m_termsOfUse);
    links->addWidget(m_privacyPolicy);
    links->addStretch();
    for (QPushButton *button : {m_termsOfUse, m_privacyPolicy}) {
        button->setEnabled(!m_website.isEmpty());
        if (m_website.isEmpty())
            button->setToolTip(text("No web site is configured for this copy of Paneo."));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(name);
    layout->addWidget(m_appVersionLabel);
    layout->addWidget(summary);
    layout->addSpacing(12);
    layout->addLayout(links);
    layout->addStretch();

    connect(m_termsOfUse, &QPushButton::clicked, this, [this] { open(u"/terms"_s); });
    connect(m_privacyPolicy, &QPushButton::clicked, this, [this] { open(u"/privacy"_s); });
}

QUrl AboutViewController::pageUrl(const QString &path) const
{
    if (m_website.isEmpty() || !m_website.isValid())
        return {};
    QUrl page = m_website;
    page.setPath(path);
    page.setQuery(QString());
    page.setFragment(QString());
    return page;
}

void AboutViewController::open(const QString &path) const
{
    const QUrl url = pageUrl(path);
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

} // namespace paneo
