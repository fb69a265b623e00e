#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PageContext;
struct Settings;

// The "Proxy Setup" page: the HTTP proxy and its login.
class ProxySetupPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProxySetupPage(const PageContext& context, QWidget* parent = nullptr);

    // Start-up: the boxes show what the settings file holds, whether the proxy is used or not.
    void loadStartState(const Settings& settings);

    // Apply Proxy Settings.
    void applyProxySettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // "Use HTTP Proxy" enables the server, port, user name and password boxes.
    void updateProxyBoxes();

    const PageContext& m_context;

    QGroupBox* m_proxyGroup = nullptr;
    QLabel* m_proxyServerLabel = nullptr;
    QLineEdit* m_proxyServerEdit = nullptr;
    QLabel* m_proxyPortLabel = nullptr;
    QLineEdit* m_proxyPortEdit = nullptr;
    QLabel* m_proxyUserLabel = nullptr;
    QLineEdit* m_proxyUserEdit = nullptr;
    QLabel* m_proxyPasswordLabel = nullptr;
    QLineEdit* m_proxyPasswordEdit = nullptr;
    QCheckBox* m_useProxyBox = nullptr;
    QPushButton* m_applyProxyButton = nullptr;
    QLabel* m_applyProxyNote = nullptr;
};
