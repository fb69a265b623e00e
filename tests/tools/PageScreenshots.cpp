// Writes a picture of the main window with each of its pages in front, as the desktop's font and
// scale lay it out, for the README and for looking at a layout without a desktop:
//   page-screenshots OUTPUT-FOLDER [SUFFIX]
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/TavelinApplication.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPacing.h"

#include <cstdio>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QThread>

int main(int argc, char* argv[])
{
    TavelinApplication application(argc, argv);
    initTavelinResources();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: page-screenshots OUTPUT-FOLDER [SUFFIX]\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    const QString suffix = arguments.size() > 2 ? arguments.at(2) : QString();
    QDir().mkpath(output.path());

    MainWindowFixture fixture;
    fixture.create();
    RecordingPacing pacing;
    fixture.runCreationSequence();
    MainWindow& window = fixture.window();
    window.setEnabled(true);
    window.show();
    auto* pages = fixture.find<QTabWidget>(QStringLiteral("pages"));
    const QStringList names = {QStringLiteral("source-selector"), QStringLiteral("list-editor"),
                               QStringLiteral("picture-archive"), QStringLiteral("proxy-setup"),
                               QStringLiteral("activity"),        QStringLiteral("about"),
                               QStringLiteral("customers")};
    // The List Editor's text is laid out on a worker when its page first shows; the editor is
    // read-only until then.
    const auto* editor = fixture.find<QPlainTextEdit>(QStringLiteral("sourceEditor"));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const QDeadlineTimer deadline(30000);
        while (editor->isReadOnly() && !deadline.hasExpired()) {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
        const QString path = output.filePath(names.value(page) + suffix + QStringLiteral(".png"));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "page-screenshots: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
