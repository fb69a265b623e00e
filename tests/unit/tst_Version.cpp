#include "platform/Version.h"

#include <QTest>

class tst_Version : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textNamesTheProjectVersion();
};

void tst_Version::textNamesTheProjectVersion()
{
    // The version given to project() in CMakeLists.txt, so a number dropped or swapped on its way
    // into the generated header shows here.
    QCOMPARE(Version::text(), QStringLiteral("Version: " TAVELIN_PROJECT_VERSION));
}

QTEST_GUILESS_MAIN(tst_Version)
#include "tst_Version.moc"
