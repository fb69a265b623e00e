#include "ProxySetupPage.h"

#include "ExceptionGuard.h"
#include "Logs.h"
#include "PageContext.h"
#include "Placement.h"
#include "Prompts.h"
#include "ProxyPassword.h"
#include "RefreshTimer.h"
#include "Settings.h"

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
    setObjectName(QStringLiteral("TabSheet2"));
    GroupBox2 = group(this, QStringLiteral("GroupBox2"), QStringLiteral("Proxy Setup"), 0, 8, 585, 129);
    Label4 = label(GroupBox2, QStringLiteral("Label4"), QStringLiteral("Proxy Server"), 8, 20);
    Edit2 = edit(GroupBox2, QStringLiteral("Edit2"), 80, 20, 153, 21);
    Edit2->setEnabled(false);
    Label8 = label(GroupBox2, QStringLiteral("Label8"), QStringLiteral("Port"), 240, 20);
    Edit5 = edit(GroupBox2, QStringLiteral("Edit5"), 264, 19, 73, 21);
    Edit5->setText(QStringLiteral("80"));
    Label6 = label(GroupBox2, QStringLiteral("Label6"), QStringLiteral("User Name"), 8, 48);
    Edit3 = edit(GroupBox2, QStringLiteral("Edit3"), 80, 47, 257, 21);
    Edit3->setEnabled(false);
    Label7 = label(GroupBox2, QStringLiteral("Label7"), QStringLiteral("Password"), 8, 72);
    Edit4 = edit(GroupBox2, QStringLiteral("Edit4"), 80, 72, 153, 21);
    Edit4->setEnabled(false);
    Edit4->setEchoMode(QLineEdit::Password);
    Edit4->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    CheckBox1 =
        checkBox(GroupBox2, QStringLiteral("CheckBox1"), QStringLiteral("Use HTTP Proxy"), 360, 16, 113, 17);
    Button4 =
        button(this, QStringLiteral("Button4"), QStringLiteral("&Apply Proxy Settings"), 448, 144, 129, 25);
    Label12 = label(this, QStringLiteral("Label12"),
                    QStringLiteral("(You must apply your settings, for your new selections to take effect.)"),
                    112, 148);

    connect(CheckBox1, &QCheckBox::toggled, this, &ProxySetupPage::CheckBox1Click);
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(); }));
}

void ProxySetupPage::storeBoxes(const QString& useProxy)
{
    m_context.writeSetting(QStringLiteral("Useproxy"), useProxy);
    m_context.writeSetting(QStringLiteral("Proxyserver"), Edit2->text());
    m_context.writeSetting(QStringLiteral("Proxyuser"), Edit3->text());
    // The password goes to the credential store only; when the store cannot take it, it lives in
    // memory for this run and the error log says so.
    const QString error = ProxyPassword::storeProxyPassword(m_context.credentials, Edit4->text().trimmed());
    if (!error.isEmpty()) {
        m_context.logs.AddErrorLine(timeStamp() + error);
    }
    m_context.writeSetting(QStringLiteral("Proxyport"), Edit5->text());
}

void ProxySetupPage::Button4Click()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    if (CheckBox1->isChecked() && Edit2->text().isEmpty()) {
        m_context.prompts.message(QStringLiteral("You have selected to use a proxy with no proxy server!"));
        CheckBox1->setChecked(false);
        m_context.timer.setEnabled(true);
        return;
    }
    if (CheckBox1->isChecked()) {
        storeBoxes(QStringLiteral("1"));
        settings.Proxyserver = Edit2->text().trimmed();
        settings.Proxyuser = Edit3->text().trimmed();
        settings.Proxypassword = Edit4->text().trimmed();
        settings.Proxyport = Edit5->text().trimmed();
        settings.Useproxy = QStringLiteral("1");
    } else {
        storeBoxes(QStringLiteral("0"));
        settings.Useproxy = QStringLiteral("0");
        settings.Proxyserver.clear();
        settings.Proxyuser.clear();
        settings.Proxypassword.clear();
        settings.Proxyport.clear();
    }
    m_context.startTimerAndRunCycle();
}

void ProxySetupPage::CheckBox1Click()
{
    const bool enabled = CheckBox1->isChecked();
    for (QLineEdit* box : {Edit2, Edit5, Edit3, Edit4}) {
        box->setEnabled(enabled);
    }
}
