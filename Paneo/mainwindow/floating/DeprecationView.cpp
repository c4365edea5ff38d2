#include "floating/DeprecationView.h"

#include "updates/Updater.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

DeprecationView::DeprecationView(Updater *updater, QWidget *parent)
    : QWidget(parent)
    , m_updater(updater)
{
    setAutoFillBackground(true);
    auto *title = new QLabel(tr("This version of Paneo is no longer supported.", "Deprecation banner title"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto *message = new QLabel(
        tr("Please update to the latest version to keep arranging your windows.", "Deprecation banner message"), this);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto *button = new QPushButton(tr("Check for Updates", "Deprecation banner button"), this);
    button->setObjectName(u"checkUpdatesButton"_s);
    connect(button, &QPushButton::clicked, this, &DeprecationView::onCheckUpdates);

    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
}

void DeprecationView::onCheckUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

} // namespace paneo
