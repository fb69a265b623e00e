// Times the catalog's steps on the real list editor page along the path the program takes at
// start-up: the read started (readCatalogAhead) and awaited with the event loop running, then the
// user-interface thread's steps one by one (the selection line handed over, the catalog shown, the
// stored ticks restored, the check list painted); then the List Editor page shown for the first time
// and its editor's text awaited; then Save List of the editor as loaded (the file written and read
// back, the ticks rebuilt from the selected sources, the selection file written, the list painted).
// Usage: bench_catalog <data folder ending in /> (holding Tavelin.src and Tavelin.sel)
// Prints one "step <name> <elapsed ms> <UI thread's processor ms>" line per step of the user-interface
// thread; "worker_ms" (the read ahead, start to end) and "worker_stall_ms" (the longest the event loop
// went without turning meanwhile); "ui_ms" (the start-up steps together), "ui_cpu_ms" and
// "longest_step_ms" (the longest start-up step or stall); "entries" and "ticked" (the check list's
// items and ticks); "resident_kb" (resident memory once started), "added_kb" (what start-up added to
// it) and "peak_added_kb"; "editor_shown_ms", "editor_filled_ms" (until the editor holds its text),
// "editor_fill_stall_ms" and "editor_added_kb"; "save_list_ms", "save_list_cpu_ms" and
// "ticked_after_save". The processor time is the user-interface thread's own, which other work on a
// busy machine does not stretch.

#include "app/ListEditorPage.h"
#include "app/SortedCheckList.h"
#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long residentKilobytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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
    long long elapsed = 0;
    long long processor = 0;
};

template <typename Step> StepTime timed(const char* name, Step step)
{
    const long long processorBefore = threadProcessorMilliseconds();
    QElapsedTimer clock;
    clock.start();
    step();
    const StepTime time{clock.elapsed(), threadProcessorMilliseconds() - processorBefore};
    std::printf("step %s %lld %lld\n", name, time.elapsed, time.processor);
    return time;
}

// Runs the event loop until done() holds, and how long the loop went without turning meanwhile: a
// stall the user would feel.
struct Wait
{
    long long elapsed = 0;
    long long longestGap = 0;
};

template <typename Done> Wait awaitAnswering(Done done)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    long long longestGap = 0;
    QEventLoop loop;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        if (done()) {
            loop.quit();
        }
    });
    ticks.start();
    if (!done()) {
        loop.exec();
    }
    return {clock.elapsed(), longestGap};
}

void paint(QWidget& widget)
{
    widget.repaint();
    QApplication::processEvents();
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
    QTabWidget window;
    window.resize(600, 400);
    auto* list = new SortedCheckList;
    // The List Editor page is another tab of the main window: it exists, but does not show until
    // the user picks it.
    auto* page = new ListEditorPage(
        state, settings, [&logs](const QString& line) { logs.addActivityLine(line); }, *list, dataFolder,
        {.holdTimer = [] {},
         .startTimerAndRunCycle = [] {},
         .installSelection = [&state](const QStringList& selected) { state.selectedSources = selected; },
         .restartFirstShow = [&state] { state.firstShow = true; }});
    window.addTab(list, QStringLiteral("Tavelin Source Selector"));
    window.addTab(page, QStringLiteral("Tavelin List Editor"));
    window.show();
    QApplication::processEvents();

    const long residentBefore = residentKilobytes();
    const long peakBefore = peakResidentKilobytes();
    const long long processorBefore = threadProcessorMilliseconds();
    bool read = false;
    page->readCatalogAhead([&read] { read = true; });
    const Wait worker = awaitAnswering([&read] { return read; });
    const long long waitProcessor = threadProcessorMilliseconds() - processorBefore;
    QString selectionLine;
    const StepTime steps[] = {
        timed("selection_line_read", [&] { selectionLine = page->readSelectionLine(); }),
        timed("catalog_shown", [&] { page->loadCatalog(); }),
        // The program holds the line no longer than this step.
        timed("ticks_restored", [&] { page->restoreSelection(std::exchange(selectionLine, {})); }),
        timed("list_painted", [&] { paint(*list); }),
    };
    long long uiElapsed = 0;
    long long uiProcessor = waitProcessor;
    long long longest = worker.longestGap;
    for (const StepTime& step : steps) {
        uiElapsed += step.elapsed;
        uiProcessor += step.processor;
        longest = std::max(longest, step.elapsed);
    }
    const long residentStarted = residentKilobytes();
    std::printf("worker_ms %lld\n", worker.elapsed);
    std::printf("worker_stall_ms %lld\n", worker.longestGap);
    std::printf("ui_ms %lld\n", uiElapsed);
    std::printf("ui_cpu_ms %lld\n", uiProcessor);
    std::printf("longest_step_ms %lld\n", longest);
    std::printf("entries %d\n", list->count());
    std::printf("ticked %d\n", list->tickedCount());
    std::printf("resident_kb %ld\n", residentStarted);
    std::printf("added_kb %ld\n", residentStarted - residentBefore);
    std::printf("peak_added_kb %ld\n", peakResidentKilobytes() - peakBefore);
    std::fflush(stdout);

    const StepTime editorShown = timed("editor_shown", [&] {
        window.setCurrentWidget(page);
        paint(window);
    });
    const auto* editor = page->findChild<QPlainTextEdit*>(QStringLiteral("sourceEditor"));
    const Wait editorFilled = awaitAnswering([editor] { return !editor->document()->isEmpty(); });
    std::printf("editor_shown_ms %lld\n", editorShown.elapsed);
    std::printf("editor_filled_ms %lld\n", editorFilled.elapsed);
    std::printf("editor_fill_stall_ms %lld\n", editorFilled.longestGap);
    std::printf("editor_added_kb %ld\n", residentKilobytes() - residentStarted);
    std::fflush(stdout);

    window.setCurrentWidget(list);
    QApplication::processEvents();
    const StepTime saveList = timed("save_list", [&] {
        page->saveList();
        paint(*list);
    });
    std::printf("save_list_ms %lld\n", saveList.elapsed);
    std::printf("save_list_cpu_ms %lld\n", saveList.processor);
    std::printf("ticked_after_save %d\n", list->tickedCount());
    return 0;
}
