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
    proxyGroup = group(this, QStringLiteral("proxyGroup"), QStringLiteral("Proxy Setup"), 0, 8, 585, 129);
    proxyServerLabel =
        label(proxyGroup, QStringLiteral("proxyServerLabel"), QStringLiteral("Proxy Server"), 8, 20);
    proxyServerEdit = edit(proxyGroup, QStringLiteral("proxyServerEdit"), 80, 20, 153, 21);
    proxyServerEdit->setEnabled(false);
    proxyPortLabel = label(proxyGroup, QStringLiteral("proxyPortLabel"), QStringLiteral("Port"), 240, 20);
    proxyPortEdit = edit(proxyGroup, QStringLiteral("proxyPortEdit"), 264, 19, 73, 21);
    proxyPortEdit->setText(QStringLiteral("80"));
    proxyUserLabel = label(proxyGroup, QStringLiteral("proxyUserLabel"), QStringLiteral("User Name"), 8, 48);
    proxyUserEdit = edit(proxyGroup, QStringLiteral("proxyUserEdit"), 80, 47, 257, 21);
    proxyUserEdit->setEnabled(false);
    proxyPasswordLabel =
        label(proxyGroup, QStringLiteral("proxyPasswordLabel"), QStringLiteral("Password"), 8, 72);
    proxyPasswordEdit = edit(proxyGroup, QStringLiteral("proxyPasswordEdit"), 80, 72, 153, 21);
    proxyPasswordEdit->setEnabled(false);
    proxyPasswordEdit->setEchoMode(QLineEdit::Password);
    proxyPasswordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    useProxyBox = checkBox(proxyGroup, QStringLiteral("useProxyBox"), QStringLiteral("Use HTTP Proxy"), 360,
                           16, 113, 17);
    applyProxyButton = button(this, QStringLiteral("applyProxyButton"),
                              QStringLiteral("&Apply Proxy Settings"), 448, 144, 129, 25);
    applyProxyNote = label(
        this, QStringLiteral("applyProxyNote"),
        QStringLiteral("(You must apply your settings, for your new selections to take effect.)"), 112, 148);

    connect(useProxyBox, &QCheckBox::toggled, this, &ProxySetupPage::updateProxyBoxes);
    connect(applyProxyButton, &QPushButton::clicked, this, guarded([this] { applyProxySettings(); }));
}

void ProxySetupPage::storeBoxes(const QString& useProxy)
{
    m_context.writeSetting(QStringLiteral("Useproxy"), useProxy);
    m_context.writeSetting(QStringLiteral("Proxyserver"), proxyServerEdit->text());
    m_context.writeSetting(QStringLiteral("Proxyuser"), proxyUserEdit->text());
    // The password goes to the credential store only; when the store cannot take it, it lives in
    // memory for this run and the error log says so.
    const QString error =
        ProxyPassword::storeProxyPassword(m_context.credentials, proxyPasswordEdit->text().trimmed());
    if (!error.isEmpty()) {
        m_context.logs.addErrorLine(timeStamp() + error);
    }
    m_context.writeSetting(QStringLiteral("Proxyport"), proxyPortEdit->text());
}

void ProxySetupPage::applyProxySettings()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    if (useProxyBox->isChecked() && proxyServerEdit->text().isEmpty()) {
        m_context.prompts.message(QStringLiteral("You have selected to use a proxy with no proxy server!"));
        useProxyBox->setChecked(false);
        m_context.timer.setEnabled(true);
        return;
    }
    if (useProxyBox->isChecked()) {
        storeBoxes(QStringLiteral("1"));
        settings.proxyServer = proxyServerEdit->text().trimmed();
        settings.proxyUser = proxyUserEdit->text().trimmed();
        settings.proxyPassword = proxyPasswordEdit->text().trimmed();
        settings.proxyPort = proxyPortEdit->text().trimmed();
        settings.useProxy = QStringLiteral("1");
    } else {
        storeBoxes(QStringLiteral("0"));
        settings.useProxy = QStringLiteral("0");
        settings.proxyServer.clear();
        settings.proxyUser.clear();
        settings.proxyPassword.clear();
        settings.proxyPort.clear();
    }
    m_context.startTimerAndRunCycle();
}

void ProxySetupPage::updateProxyBoxes()
{
    const bool enabled = useProxyBox->isChecked();
    for (QLineEdit* box : {proxyServerEdit, proxyPortEdit, proxyUserEdit, proxyPasswordEdit}) {
        box->setEnabled(enabled);
    }
}
