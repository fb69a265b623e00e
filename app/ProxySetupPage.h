#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PageContext;

// The "Proxy Setup" page: the HTTP proxy and its login.
class ProxySetupPage : public QWidget
{
    Q_OBJECT
public:
    explicit ProxySetupPage(const PageContext& context, QWidget* parent = nullptr);

    // "Use HTTP Proxy" enables the server, port, user name and password boxes.
    void updateProxyBoxes();
    // Apply Proxy Settings.
    void applyProxySettings();

    QGroupBox* proxyGroup = nullptr;
    QLabel* proxyServerLabel = nullptr;
    QLineEdit* proxyServerEdit = nullptr;
    QLabel* proxyPortLabel = nullptr;
    QLineEdit* proxyPortEdit = nullptr;
    QLabel* proxyUserLabel = nullptr;
    QLineEdit* proxyUserEdit = nullptr;
    QLabel* proxyPasswordLabel = nullptr;
    QLineEdit* proxyPasswordEdit = nullptr;
    QCheckBox* useProxyBox = nullptr;
    QPushButton* applyProxyButton = nullptr;
    QLabel* applyProxyNote = nullptr;

private:
    void storeBoxes(const QString& useProxy);

    const PageContext& m_context;
};
