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
    void CheckBox1Click();
    // Apply Proxy Settings.
    void Button4Click();

    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button4 = nullptr;
    QLabel* Label12 = nullptr;

private:
    void storeBoxes(const QString& useProxy);

    const PageContext& m_context;
};
