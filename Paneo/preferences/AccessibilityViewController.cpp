#include "AccessibilityViewController.h"

#include "Version.h"

#include <x11/XServerCapabilities.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QWindow>

namespace paneo {

namespace {

QString currentVersionString()
{
    //: Current version of the app. Example: "Current version: 0.9.20 (74)"
    return QObject::tr("Current version: %1 (%2)")
        .arg(QString::fromLatin1(version), QString::fromLatin1(buildNumber));
}

} // namespace

AccessibilityViewController::AccessibilityViewController(QWidget *parent)
    : QWidget(parent)
    , m_appVersionLabel(new QLabel(this))
    , m_stepsLabel(new QLabel(this))
    , m_grantButton(new QPushButton(this))
{
    auto *title = new QLabel(tr("Paneo can't arrange windows yet", "Accessibility permission window heading"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);

    m_stepsLabel->setWordWrap(true);
    m_stepsLabel->setTextFormat(Qt::PlainText);
    m_stepsLabel->setMinimumWidth(420);

    m_grantButton->setText(tr("Check Again", "Accessibility permission window button"));
    m_grantButton->setDefault(true);
    connect(m_grantButton, &QPushButton::clicked, this, &AccessibilityViewController::openPreferences);

    m_appVersionLabel->setText(currentVersionString());
    m_appVersionLabel->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(m_stepsLabel);
    layout->addWidget(m_grantButton, 0, Qt::AlignRight);
    layout->addWidget(m_appVersionLabel);
}

void AccessibilityViewController::setMissingRequirements(const x11::XServerCapabilities &capabilities)
{
    QStringList lines;
    lines << tr("This session is missing what Paneo needs to move and resize windows:",
                "Accessibility permission window, before the list of missing requirements");
    if (!capabilities.hasDisplay)
        lines << tr("• No X11 display could be opened. Paneo runs in an X11 session (check the DISPLAY variable).",
                    "Accessibility permission window, missing requirement");
    if (!capabilities.hasEwmhWindowManager)
        lines << tr("• No window manager that supports EWMH (_NET_ACTIVE_WINDOW and _NET_MOVERESIZE_WINDOW) is "
                    "running. Start one, such as Openbox, Xfwm, KWin or Mutter.",
                    "Accessibility permission window, missing requirement");
    if (!capabilities.hasRandr15)
        lines << tr("• The X server does not support RandR 1.5, which Paneo needs to find your monitors.",
                    "Accessibility permission window, missing requirement");
    if (!capabilities.hasXInput21)
        lines << tr("• The X server does not support XInput 2.1, which Paneo needs to follow window drags.",
                    "Accessibility permission window, missing requirement");
    lines << tr("This window closes by itself as soon as everything is in place.",
                "Accessibility permission window, after the list of missing requirements");
    m_stepsLabel->setText(lines.join(u"\n\n"));
}

void AccessibilityViewController::openPreferences()
{
    if (grantAccess)
        grantAccess();
}

void AccessibilityViewController::mousePressEvent(QMouseEvent *event)
{
    QWindow *handle = window()->windowHandle();
    if (event->button() == Qt::LeftButton && handle && handle->startSystemMove())
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

} // namespace paneo
