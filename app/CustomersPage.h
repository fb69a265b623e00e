#pragma once

#include <QWidget>

class QLabel;
class ShellOpen;

// The "Customers" page: the maker's logo, which opens the maker's web site, and a note to the
// program's users.
class CustomersPage : public QWidget
{
    Q_OBJECT
public:
    explicit CustomersPage(ShellOpen& shell, QWidget* parent = nullptr);

    // A click on the logo.
    void logoClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellOpen& m_shell;
    QLabel* m_makerLogo = nullptr;
};
