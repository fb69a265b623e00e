// Times the catalog's steps on the real list editor page: start-up (the source list file read into
// the check list and the editor, the stored selection ticked, the check list painted) and then Save
// List of the editor as loaded (the file written and read back, the ticks rebuilt from the selected
// sources, the selection file written, the check list painted).
// Usage: bench_catalog <data folder ending in /> (holding Tavelin.src and Tavelin.sel)
// Prints "catalog_ms <start-up>", "catalog_cpu_ms <its processor time>", "entries <items in the check
// list>", "ticked <ticked items>", "added_kb <peak memory the start-up steps added>", "save_list_ms
// <Save List>", "save_list_cpu_ms <its processor time>" and "ticked_after_save <ticked items>". The
// processor time is the user-interface thread's own, which other work on a busy machine does not
// stretch.

#include "app/ListEditorPage.h"
#include "app/SortedCheckList.h"
#include "config/Settings.h"
#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"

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

long long threadProcessorMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto milliseconds = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1000 + time.tv_usec / 1000;
    };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

struct StepTime
{
    long long elapsed;
    long long processor;
};

// The time a step holds the user-interface thread, up to the list painted with its outcome.
template <typename Step> StepTime timeUntilPainted(SortedCheckList& list, Step step)
{
    const long long processorBefore = threadProcessorMilliseconds();
    QElapsedTimer clock;
    clock.start();
    step();
    list.repaint();
    QApplication::processEvents();
    return {clock.elapsed(), threadProcessorMilliseconds() - processorBefore};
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
    const Settings settings;
    Logs logs;
    QWidget window;
    window.resize(600, 400);
    auto* list = new SortedCheckList(&window);
    list->setGeometry(8, 8, 377, 300);
    // Another tab of the main window: it exists, but does not show.
    ListEditorPage page(
        state, settings, [&logs](const QString& line) { logs.addActivityLine(line); }, *list, dataFolder,
        {.holdTimer = [] {},
         .startTimerAndRunCycle = [] {},
         .installSelection = [&state](const QStringList& selected) { state.selectedSources = selected; },
         .restartFirstShow = [&state] { state.firstShow = true; }});
    window.show();
    QApplication::processEvents();

    const long peakBefore = peakResidentKilobytes();
    const StepTime startUp = timeUntilPainted(*list, [&page] {
        page.loadCatalog();
        page.restoreSelection(SourceCatalog::readSelectionLine(page.selectionPath()));
    });
    std::printf("catalog_ms %lld\n", startUp.elapsed);
    std::printf("catalog_cpu_ms %lld\n", startUp.processor);
    std::printf("entries %d\n", list->count());
    std::printf("ticked %d\n", list->tickedCount());
    std::printf("added_kb %ld\n", peakResidentKilobytes() - peakBefore);
    std::fflush(stdout);

    const StepTime saveList = timeUntilPainted(*list, [&page] { page.saveList(); });
    std::printf("save_list_ms %lld\n", saveList.elapsed);
    std::printf("save_list_cpu_ms %lld\n", saveList.processor);
    std::printf("ticked_after_save %d\n", list->tickedCount());
    return 0;
}
