#pragma once

#include "settings/SettingsPane.h"

#include <QUrl>

class QLabel;
class QPushButton;

namespace paneo {

// The About pane: the version, and the terms of use and privacy policy in
// the browser.
class AboutViewController : public SettingsPane
{
    Q_OBJECT

public:
    // website: the maker's site; empty leaves both pages out.
    explicit AboutViewController(const QUrl &website, QWidget *parent = nullptr);

    QLabel *appVersionLabel() const { return m_appVersionLabel; }
    QPushButton *termsOfUseButton() const { return m_termsOfUse; }
    QPushButton *privacyPolicyButton() const { return m_privacyPolicy; }

    // The page at the path of the site; empty without a site.
    QUrl pageUrl(const QString &path) const;

private:
    void open(const QString &path) const;

    const QUrl m_website;
    QLabel *m_appVersionLabel;
    QPushButton *m_termsOfUse;
    QPushButton *m_privacyPolicy;
};

} // namespace paneo
