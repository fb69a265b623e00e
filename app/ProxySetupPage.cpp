#include "app/ProxySetupPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/Placement.h"
#include "config/ProxyPassword.h"
#include "config/Settings.h"
#include "cycle/Logs.h"
#include "cycle/RefreshTimer.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Placement;

namespace {

QLineEdit* edit(QWidget* parent, const QString& objectName, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    place(box, objectName, left, top, width, height);
    return box;
}

} // namespace

ProxySetupPage::ProxySetupPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("proxySetupPage"));
    m_proxyGroup = group(this, QStringLiteral("proxyGroup"), QStringLiteral("Proxy Setup"), 0, 8, 585, 129);
    m_proxyServerLabel =
        label(m_proxyGroup, QStringLiteral("proxyServerLabel"), QStringLiteral("Proxy Server"), 8, 20);
    m_proxyServerEdit = edit(m_proxyGroup, QStringLiteral("proxyServerEdit"), 80, 20, 153, 21);
    m_proxyServerEdit->setEnabled(false);
    m_proxyPortLabel = label(m_proxyGroup, QStringLiteral("proxyPortLabel"), QStringLiteral("Port"), 240, 20);
    m_proxyPortEdit = edit(m_proxyGroup, QStringLiteral("proxyPortEdit"), 264, 19, 73, 21);
    m_proxyPortEdit->setText(QStringLiteral("80"));
    m_proxyUserLabel =
        label(m_proxyGroup, QStringLiteral("proxyUserLabel"), QStringLiteral("User Name"), 8, 48);
    m_proxyUserEdit = edit(m_proxyGroup, QStringLiteral("proxyUserEdit"), 80, 47, 257, 21);
    m_proxyUserEdit->setEnabled(false);
    m_proxyPasswordLabel =
        label(m_proxyGroup, QStringLiteral("proxyPasswordLabel"), QStringLiteral("Password"), 8, 72);
    m_proxyPasswordEdit = edit(m_proxyGroup, QStringLiteral("proxyPasswordEdit"), 80, 72, 153, 21);
    m_proxyPasswordEdit->setEnabled(false);
    m_proxyPasswordEdit->setEchoMode(QLineEdit::Password);
    m_proxyPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_useProxyBox = checkBox(m_proxyGroup, QStringLiteral("useProxyBox"), QStringLiteral("Use HTTP Proxy"),
                             360, 16, 113, 17);
    m_applyProxyButton = button(this, QStringLiteral("applyProxyButton"),
                                QStringLiteral("&Apply Proxy Settings"), 448, 144, 129, 25);
    m_applyProxyNote = label(
        this, QStringLiteral("applyProxyNote"),
        QStringLiteral("(You must apply your settings, for your new selections to take effect.)"), 112, 148);

    connect(m_useProxyBox, &QCheckBox::toggled, this, &ProxySetupPage::updateProxyBoxes);
    connect(m_applyProxyButton, &QPushButton::clicked, this, guarded([this] { applyProxySettings(); }));
}

void ProxySetupPage::storeBoxes(const QString& useProxy)
{
    m_context.writeSetting(SettingKey::UseProxy, useProxy);
    m_context.writeSetting(SettingKey::ProxyServer, m_proxyServerEdit->text());
    m_context.writeSetting(SettingKey::ProxyUser, m_proxyUserEdit->text());
    // The password goes to the credential store only; when the store cannot take it, it lives in
    // memory for this run and the error log says so.
    const ProxyPassword::PasswordSave saved =
        ProxyPassword::saveProxyPassword(m_context.credentials, m_proxyPasswordEdit->text().trimmed());
    if (!saved.ok()) {
        m_context.logs.addErrorLine(timeStamp() + saved.error);
    }
    m_context.writeSetting(SettingKey::ProxyPort, m_proxyPortEdit->text());
}

void ProxySetupPage::applyProxySettings()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    if (m_useProxyBox->isChecked() && m_proxyServerEdit->text().isEmpty()) {
        m_context.prompts.message(QStringLiteral("You have selected to use a proxy with no proxy server!"));
        m_useProxyBox->setChecked(false);
        m_context.timer.setEnabled(true);
        return;
    }
    if (m_useProxyBox->isChecked()) {
        storeBoxes(switchText(true));
        settings.proxyServer = m_proxyServerEdit->text().trimmed();
        settings.proxyUser = m_proxyUserEdit->text().trimmed();
        settings.proxyPassword = m_proxyPasswordEdit->text().trimmed();
        settings.proxyPort = m_proxyPortEdit->text().trimmed();
        settings.useProxy = switchText(true);
    } else {
        storeBoxes(switchText(false));
        settings.useProxy = switchText(false);
        settings.proxyServer.clear();
        settings.proxyUser.clear();
        settings.proxyPassword.clear();
        settings.proxyPort.clear();
    }
    m_context.startTimerAndRunCycle();
}

void ProxySetupPage::updateProxyBoxes()
{
    const bool enabled = m_useProxyBox->isChecked();
    for (QLineEdit* box : {m_proxyServerEdit, m_proxyPortEdit, m_proxyUserEdit, m_proxyPasswordEdit}) {
        box->setEnabled(enabled);
    }
}

void ProxySetupPage::loadStartState(const Settings& settings)
{
    m_proxyServerEdit->setText(settings.proxyServer);
    m_proxyUserEdit->setText(settings.proxyUser);
    m_proxyPasswordEdit->setText(settings.proxyPassword);
    m_proxyPortEdit->setText(settings.proxyPort);
    m_useProxyBox->setChecked(settings.useProxy == QLatin1String("1"));
    updateProxyBoxes();
}
