/*
 * Builds the proxy page, fills its boxes from the settings at start-up and passes what is typed to
 * the core when Apply is pressed. The "Use HTTP Proxy" box decides, through updateProxyBoxes,
 * whether the server, port, user and password boxes can be edited; loadStartState sets it, and so
 * does each toggle. Each time the page is shown, it asks the core for the stored password and
 * writes the answer into the password box. Apply holds the core's timer before it checks anything.
 */
#include "app/ProxySetupPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/PageControls.h"
#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "cycle/AppCore.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProxySetupPage::ProxySetupPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("proxySetupPage"));
    m_proxyGroup = namedWidget<QGroupBox>(this, "proxyGroup", QStringLiteral("Proxy Setup"));
    m_proxyServerLabel =
        namedWidget<QLabel>(m_proxyGroup, "proxyServerLabel", QStringLiteral("Proxy Server"));
    m_proxyServerEdit = namedWidget<QLineEdit>(m_proxyGroup, "proxyServerEdit");
    // The server box starts disabled to match the unticked switch; loadStartState later enables or
    // disables it to follow the settings.
    m_proxyServerEdit->setEnabled(false);
    m_proxyPortLabel = namedWidget<QLabel>(m_proxyGroup, "proxyPortLabel", QStringLiteral("Port"));
    m_proxyPortEdit = namedWidget<QLineEdit>(m_proxyGroup, "proxyPortEdit", QStringLiteral("80"));
    m_proxyUserLabel = namedWidget<QLabel>(m_proxyGroup, "proxyUserLabel", QStringLiteral("User Name"));
    m_proxyUserEdit = namedWidget<QLineEdit>(m_proxyGroup, "proxyUserEdit");
    m_proxyUserEdit->setEnabled(false);
    m_proxyPasswordLabel =
        namedWidget<QLabel>(m_proxyGroup, "proxyPasswordLabel", QStringLiteral("Password"));
    m_proxyPasswordEdit = namedWidget<QLineEdit>(m_proxyGroup, "proxyPasswordEdit");
    m_proxyPasswordEdit->setEnabled(false);
    m_proxyPasswordEdit->setEchoMode(QLineEdit::Password);
    m_proxyPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_useProxyBox = namedWidget<QCheckBox>(m_proxyGroup, "useProxyBox", QStringLiteral("Use HTTP Proxy"));
    m_applyProxyButton = pageButton(this, "applyProxyButton", QStringLiteral("&Apply Proxy Settings"));
    m_applyProxyNote = namedWidget<QLabel>(
        this, "applyProxyNote",
        QStringLiteral("(You must apply your settings, for your new selections to take effect.)"));
    m_proxyServerLabel->setBuddy(m_proxyServerEdit);
    m_proxyPortLabel->setBuddy(m_proxyPortEdit);
    m_proxyUserLabel->setBuddy(m_proxyUserEdit);
    m_proxyPasswordLabel->setBuddy(m_proxyPasswordEdit);

    // Server and port share the first row with the switch at its end; the login sits below the server.
    auto* fields = new QGridLayout(m_proxyGroup);
    fields->addWidget(m_proxyServerLabel, 0, 0);
    fields->addWidget(m_proxyServerEdit, 0, 1);
    fields->addWidget(m_proxyPortLabel, 0, 2);
    fields->addWidget(m_proxyPortEdit, 0, 3);
    // Column 4 holds no widget. Its stretch below keeps a gap between the port and the switch.
    fields->addWidget(m_useProxyBox, 0, 5);
    fields->addWidget(m_proxyUserLabel, 1, 0);
    // The user name spans columns 1 to 3, so it lines up from the start of the server box to the
    // end of the port box.
    fields->addWidget(m_proxyUserEdit, 1, 1, 1, 3);
    fields->addWidget(m_proxyPasswordLabel, 2, 0);
    fields->addWidget(m_proxyPasswordEdit, 2, 1);
    // The stretches are 2 for the server, 1 for the port and 1 for the empty column. Of any spare
    // width, the server gets half and the other two a quarter each.
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(4, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_proxyGroup);
    // The stretch pushes the note and the Apply button to the foot of the page, however tall the
    // page is.
    page->addStretch();
    page->addLayout(buttonRow(m_applyProxyNote, m_applyProxyButton));

    setReadingOrder({m_proxyServerEdit, m_proxyPortEdit, m_useProxyBox, m_proxyUserEdit, m_proxyPasswordEdit,
                     m_applyProxyButton});

    connect(m_useProxyBox, &QCheckBox::toggled, this, &ProxySetupPage::updateProxyBoxes);
    connect(m_applyProxyButton, &QPushButton::clicked, this, guarded([this] { applyProxySettings(); }));
}

void ProxySetupPage::showEvent(QShowEvent* event)
{
    // The base class handles the event first; the password request follows.
    QWidget::showEvent(event);
    // With the proxy off at start the password was not read, so that a desktop without a keyring is
    // not asked then; the page shows it, as the next Apply keeps the box's text.
    m_context.core.proxyPasswordForPage(
        this, [this](const QString& password) { m_proxyPasswordEdit->setText(password); });
}

// Holds the core's timer before anything else. On a refusal this method resumes the timer itself,
// and nothing reaches the core.
void ProxySetupPage::applyProxySettings()
{
    AppCore& core = m_context.core;
    core.holdTimer();
    // A ticked switch with an empty server is refused. Unticking the box fires toggled, which
    // disables the four boxes, so the page shows the proxy as off.
    if (m_useProxyBox->isChecked() && m_proxyServerEdit->text().isEmpty()) {
        m_context.prompts.message(QStringLiteral("You have selected to use a proxy with no proxy server!"));
        m_useProxyBox->setChecked(false);
        core.resumeTimer();
        return;
    }
    // The port goes to the core as the text typed, not as a number. The password is passed on its
    // own, beside the other proxy fields.
    core.applyProxySettings({.useProxy = m_useProxyBox->isChecked(),
                             .server = m_proxyServerEdit->text(),
                             .user = m_proxyUserEdit->text(),
                             .port = m_proxyPortEdit->text()},
                            m_proxyPasswordEdit->text());
}

void ProxySetupPage::updateProxyBoxes()
{
    const bool enabled = m_useProxyBox->isChecked();
    // The port box is included here. After the first toggle, it follows the switch like the other
    // three boxes.
    for (QLineEdit* box : {m_proxyServerEdit, m_proxyPortEdit, m_proxyUserEdit, m_proxyPasswordEdit}) {
        box->setEnabled(enabled);
    }
}

void ProxySetupPage::loadStartState(const Settings& settings)
{
    m_proxyServerEdit->setText(settings.proxyServer);
    m_proxyUserEdit->setText(settings.proxyUser);
    m_proxyPasswordEdit->setText(settings.proxyPassword);
    // A port missing from the settings leaves the box empty, replacing the constructor's "80". A
    // stored 8080 shows as "8080".
    m_proxyPortEdit->setText(settings.proxyPort ? QString::number(*settings.proxyPort) : QString());
    // setChecked emits toggled only when the state changes. The explicit call below makes the
    // boxes follow the switch even when the state stays the same.
    m_useProxyBox->setChecked(settings.useProxy);
    updateProxyBoxes();
}
