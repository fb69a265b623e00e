#pragma once

#include <QWidget>

class QLabel;
class ShellOpen;

// The "About" page: product name, copyright, version, the maker's web address, and the
// acknowledgement of the HTTP library with its web address. Both addresses open in the browser.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(ShellOpen& shell, QWidget* parent = nullptr);

    // The maker's web address.
    void makerAddressClicked();
    // The HTTP library's web address.
    void libraryAddressClicked();

    // Start-up: "Version: " + the four version numbers.
    void showVersion(const QString& versionText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShellOpen& m_shell;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_makerAddressLabel = nullptr;
    QLabel* m_libraryAddressLabel = nullptr;
};
