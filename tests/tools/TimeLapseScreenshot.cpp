// Writes a picture of the time-lapse window over the tests' generated archive, a few frames into the
// replay, for the README:   time-lapse-screenshot OUTPUT.png
#include "cycle/Logs.h"
#include "support/FakePrompts.h"
#include "support/TimeLapseArchive.h"
#include "viewer/TimeLapseWindow.h"

#include <cstdio>
#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Takes exactly one argument, the output file; any other count prints usage and exits with 2.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: time-lapse-screenshot OUTPUT.png\n");
        return 2;
    }
    TimeLapseArchive archive;
    Logs logs;
    FakePrompts prompts;
    TimeLapseWindow window(logs, prompts);
    window.resize(560, 520);
    window.openFolder(archive.path());
    // Waits up to a minute for the archive folder to be read, processing events meanwhile; on
    // timeout it exits with 1.
    if (!QTest::qWaitFor([&window] { return !window.isReadingArchive(); }, 60000)) {
        std::fprintf(stderr, "the archive folder was never listed\n");
        return 1;
    }
    auto* titles = window.findChild<QTreeWidget*>(QStringLiteral("titleList"));
    // Picks the second title. Six forward steps, 50 ms apart, then move the replay a few frames in
    // before the grab.
    titles->setCurrentItem(titles->topLevelItem(1));
    for (int step = 0; step < 6; ++step) {
        window.findChild<QPushButton*>(QStringLiteral("stepForwardButton"))->click();
        QTest::qWait(50);
    }
    // Exits with 1 when the picture cannot be saved.
    return window.grab().save(arguments.at(1)) ? 0 : 1;
}
