// Times start-up's catalog steps on the real list editor page: the source list file read into the
// check list and the editor, the stored selection ticked, and the check list painted.
// Usage: bench_catalog <data folder ending in /> (holding Tavelin.src and Tavelin.sel)
// Prints "catalog_ms <total>", "entries <items in the check list>", "ticked <ticked items>" and
// "added_kb <peak memory the catalog steps added>".

#include "app/ListEditorPage.h"
#include "app/SortedCheckList.h"
#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <sys/resource.h>

namespace {

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: bench_catalog <data folder/>\n");
        return 2;
    }
    const QString dataFolder = arguments.at(1);

    CycleState state;
    QWidget window;
    window.resize(600, 400);
    auto* list = new SortedCheckList(&window);
    list->setGeometry(8, 8, 377, 300);
    // Another tab of the main window: it exists, but does not show.
    ListEditorPage page(
        state, *list, dataFolder, [] {}, [] {});
    window.show();
    QApplication::processEvents();

    const long peakBefore = peakResidentKilobytes();
    QElapsedTimer clock;
    clock.start();
    page.loadCatalog();
    page.restoreSelection(SourceCatalog::readSelectionLine(page.selectionPath()));
    list->repaint();
    QApplication::processEvents();
    const qint64 elapsed = clock.elapsed();

    std::printf("catalog_ms %lld\n", static_cast<long long>(elapsed));
    std::printf("entries %d\n", list->count());
    std::printf("ticked %d\n", list->tickedCount());
    std::printf("added_kb %ld\n", peakResidentKilobytes() - peakBefore);
    return 0;
}
