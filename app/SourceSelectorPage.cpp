/*
 * Builds the source selector page and keeps its ticks in one of two modes. In the first, one set
 * of ticks is shared by every monitor and shown directly in the list. In the second, each
 * connected monitor has its own ticked entries in m_monitorTicks, and the list shows the set for
 * the monitor chosen in the picker. m_shownMonitor is the index of the monitor whose set the list
 * shows, or -1 when the list shows the shared ticks. m_everyMonitorTicks saves the shared ticks
 * while a monitor's set is shown. Before the list changes or Apply runs, keepShownMonitorsTicks
 * copies the list's ticks back into the shown monitor's slot.
 */
#include "app/SourceSelectorPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/PageControls.h"
#include "app/SortedCheckList.h"
#include "config/Settings.h"
#include "config/SourceCatalog.h"
#include "cycle/AppCore.h"
#include "cycle/MonitorLayout.h"
#include "platform/Autostart.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <optional>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

SourceSelectorPage::SourceSelectorPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("sourceSelectorPage"));
    m_sourceSetupGroup =
        namedWidget<QGroupBox>(this, "sourceSetupGroup", QStringLiteral("Tavelin Source Setup"));
    m_displayOnDesktopBox = namedWidget<QCheckBox>(m_sourceSetupGroup, "displayOnDesktopBox",
                                                   QStringLiteral("Display on desktop"));
    m_fullScreenOnDesktopBox = namedWidget<QCheckBox>(m_sourceSetupGroup, "fullScreenOnDesktopBox",
                                                      QStringLiteral("Display full screen on desktop"));
    m_displayInWindowBox = namedWidget<QCheckBox>(m_sourceSetupGroup, "displayInWindowBox",
                                                  QStringLiteral("Display in a window"));
    m_showPictureAgeBox = namedWidget<QCheckBox>(m_sourceSetupGroup, "showPictureAgeBox",
                                                 QStringLiteral("Show source and time on pictures"));
    m_refreshIntervalLabel =
        namedWidget<QLabel>(m_sourceSetupGroup, "refreshIntervalLabel", QStringLiteral("Refresh Interval"));
    m_refreshIntervalBox = namedWidget<QSpinBox>(m_sourceSetupGroup, "refreshIntervalBox");
    // The range comes from the settings' limits; the label beside the box states it as fixed text.
    m_refreshIntervalBox->setRange(static_cast<int>(Settings::minimumRefresh.count()),
                                   static_cast<int>(Settings::maximumRefresh.count()));
    m_refreshIntervalBox->setSingleStep(1);
    // A starting value that loadStartState replaces with the stored interval.
    m_refreshIntervalBox->setValue(300);
    m_refreshIntervalLabel->setBuddy(m_refreshIntervalBox);
    m_refreshRangeLabel =
        namedWidget<QLabel>(m_sourceSetupGroup, "refreshRangeLabel", QStringLiteral("(Seconds 1-3600)"));
    m_monitorModeLabel = namedWidget<QLabel>(this, "monitorModeLabel", QStringLiteral("Monitors"));
    m_monitorModeBox = namedWidget<QComboBox>(this, "monitorModeBox");
    m_monitorModeBox->addItems({QStringLiteral("The same picture on every monitor"),
                                QStringLiteral("Each monitor its own pictures")});
    m_monitorModeLabel->setBuddy(m_monitorModeBox);
    m_monitorPicker = namedWidget<QComboBox>(this, "monitorPicker");
    m_monitorPicker->setAccessibleName(QStringLiteral("Monitor"));
    // The picker stays hidden until the mode box selects "Each monitor its own pictures".
    m_monitorPicker->setVisible(false);
    m_selectedSourcesGroup = namedWidget<QGroupBox>(m_sourceSetupGroup, "selectedSourcesGroup",
                                                    QStringLiteral("Select(ed) Tavelin Source(s)"));
    m_sourceList = namedWidget<SortedCheckList>(m_selectedSourcesGroup, "sourceList");
    // The list takes the group's title as its accessible name, so a screen reader announces it
    // under that title.
    m_sourceList->setAccessibleName(m_selectedSourcesGroup->title());
    m_unselectAllButton =
        pageButton(m_sourceSetupGroup, "unselectAllButton", QStringLiteral("&UnSelect All Sources"));
    m_selectAllButton =
        pageButton(m_sourceSetupGroup, "selectAllButton", QStringLiteral("&Select All Sources"));
    m_applySettingsButton = pageButton(this, "applySettingsButton", QStringLiteral("&Apply Settings"));
    m_startAtLoginBox = namedWidget<QCheckBox>(m_sourceSetupGroup, "startAtLoginBox",
                                               QStringLiteral("Start Tavelin when I log in"));

    // What to do with each picture and how often, on the left; the sources and their buttons beside it.
    auto* choices = new QVBoxLayout;
    choices->addWidget(m_displayOnDesktopBox);
    choices->addWidget(m_fullScreenOnDesktopBox);
    choices->addWidget(m_displayInWindowBox);
    choices->addWidget(m_showPictureAgeBox);
    // A gap the height of one check box separates the display choices from the interval, and,
    // further down, the interval from the login box.
    choices->addSpacing(m_displayInWindowBox->sizeHint().height());
    choices->addWidget(m_refreshIntervalLabel);
    auto* interval = new QHBoxLayout;
    interval->addWidget(m_refreshIntervalBox);
    interval->addWidget(m_refreshRangeLabel);
    interval->addStretch();
    choices->addLayout(interval);
    choices->addSpacing(m_displayInWindowBox->sizeHint().height());
    choices->addWidget(m_startAtLoginBox);
    choices->addStretch();

    auto* sourceListLayout = new QVBoxLayout(m_selectedSourcesGroup);
    sourceListLayout->addWidget(m_sourceList);
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(m_unselectAllButton);
    sourceButtons->addWidget(m_selectAllButton);
    sourceButtons->addStretch();
    auto* monitors = new QHBoxLayout;
    monitors->addWidget(m_monitorModeLabel);
    monitors->addWidget(m_monitorModeBox);
    monitors->addWidget(m_monitorPicker, 1);
    monitors->addStretch();
    auto* sources = new QVBoxLayout;
    sources->addLayout(monitors);
    sources->addWidget(m_selectedSourcesGroup, 1);
    sources->addLayout(sourceButtons);

    auto* setup = new QHBoxLayout(m_sourceSetupGroup);
    setup->addLayout(choices);
    setup->addLayout(sources, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_sourceSetupGroup, 1);
    page->addLayout(buttonRow({}, m_applySettingsButton));

    setReadingOrder({m_displayOnDesktopBox, m_fullScreenOnDesktopBox, m_displayInWindowBox,
                     m_showPictureAgeBox, m_refreshIntervalBox, m_startAtLoginBox, m_monitorModeBox,
                     m_monitorPicker, m_sourceList, m_unselectAllButton, m_selectAllButton,
                     m_applySettingsButton});

    connect(m_displayOnDesktopBox, &QCheckBox::toggled, this, &SourceSelectorPage::updateFullScreenBox);
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { m_sourceList->tickAll(true); });
    connect(m_unselectAllButton, &QPushButton::clicked, this, [this] { m_sourceList->tickAll(false); });
    connect(m_applySettingsButton, &QPushButton::clicked, this, guarded([this] { applySourceSettings(); }));
    connect(m_monitorModeBox, &QComboBox::currentIndexChanged, this, &SourceSelectorPage::switchMonitorMode);
    connect(m_monitorPicker, &QComboBox::currentIndexChanged, this, &SourceSelectorPage::pickMonitor);
    // Whenever the core reports a change of monitors, the picker and the per-monitor ticks are
    // rebuilt. The call below fills them once at construction.
    connect(&m_context.core, &AppCore::monitorsChanged, this, &SourceSelectorPage::fillMonitorPicker);
    fillMonitorPicker();
}

bool SourceSelectorPage::eachMonitorChosen() const
{
    // Index 1 is "Each monitor its own pictures", the second item added in the constructor.
    return m_monitorModeBox->currentIndex() == 1;
}

// Returns the trimmed text of each ticked row, in list order. Each monitor's stored selection is
// compared in this same trimmed form.
QStringList SourceSelectorPage::tickedEntries() const
{
    const QStringList entries = m_sourceList->entries();
    QStringList ticked;
    for (int index = 0; index < entries.size(); ++index) {
        if (m_sourceList->isTicked(index)) {
            ticked.append(SourceCatalog::trimEntry(entries.at(index)));
        }
    }
    return ticked;
}

// Compares trimmed text, so any row whose entry trims to a selected text is ticked. Two list
// entries that trim to the same text are ticked together.
void SourceSelectorPage::tickEntries(const QStringList& ticked)
{
    // A look-up in a set: searching a monitor's selection once per entry costs the product of the
    // two sizes, billions of comparisons for a large catalog with a large selection.
    const QSet<QString> tickedSet(ticked.cbegin(), ticked.cend());
    const QStringList entries = m_sourceList->entries();
    QList<bool> ticks;
    ticks.reserve(entries.size());
    for (const QString& entry : entries) {
        ticks.append(tickedSet.contains(SourceCatalog::trimEntry(entry)));
    }
    m_sourceList->setTicks(ticks);
}

void SourceSelectorPage::keepShownMonitorsTicks()
{
    // Skips the copy when no monitor is shown (-1) or the slot list has since become shorter than
    // the index.
    if (m_shownMonitor >= 0 && m_shownMonitor < m_monitorTicks.size()) {
        m_monitorTicks[m_shownMonitor] = tickedEntries();
    }
}

// Rebuilds the per-monitor ticks from the core's stored sources, taking only the first
// connectedMonitors entries. Any per-monitor ticks not yet applied are dropped.
void SourceSelectorPage::fillMonitorPicker()
{
    const CycleState& state = m_context.core.state();
    QList<Monitor> connected;
    m_monitorTicks.clear();
    for (qsizetype index = 0; index < state.connectedMonitors; ++index) {
        connected.append(state.monitors.at(index).monitor);
        m_monitorTicks.append(state.monitors.at(index).sources);
    }
    // With the picker's signals blocked, clearing and refilling it does not run pickMonitor, which
    // would copy the list's ticks into a slot of the new list.
    const QSignalBlocker quiet(m_monitorPicker);
    m_monitorPicker->clear();
    for (const Monitor& monitor : std::as_const(connected)) {
        m_monitorPicker->addItem(MonitorLayout::describe(monitor, connected));
    }
    // Moves back to the first monitor only if a monitor's set was being shown. With no monitor
    // connected, the index becomes -1 and the list keeps its ticks.
    if (eachMonitorChosen() && m_shownMonitor >= 0) {
        m_shownMonitor = connected.isEmpty() ? -1 : 0;
        m_monitorPicker->setCurrentIndex(m_shownMonitor);
        if (m_shownMonitor >= 0) {
            tickEntries(m_monitorTicks.at(m_shownMonitor));
        }
    }
}

void SourceSelectorPage::showMonitorTicks()
{
    // The list's ticks at this moment become the shared set, ready for a later return to shared
    // mode.
    m_everyMonitorTicks = m_sourceList->ticks();
    m_shownMonitor = -1;
    m_monitorPicker->setVisible(eachMonitorChosen());
    if (eachMonitorChosen() && !m_monitorTicks.isEmpty()) {
        m_shownMonitor = 0;
        m_monitorPicker->setCurrentIndex(0);
        tickEntries(m_monitorTicks.constFirst());
    }
}

// Runs when the mode box changes. Going to per-monitor mode saves the shared ticks, then shows the
// set of the monitor the picker holds.
void SourceSelectorPage::switchMonitorMode()
{
    m_monitorPicker->setVisible(eachMonitorChosen());
    if (eachMonitorChosen()) {
        m_everyMonitorTicks = m_sourceList->ticks();
        pickMonitor();
    } else {
        // Going back to shared mode first saves the shown monitor's ticks, so they survive a later
        // return to per-monitor mode.
        keepShownMonitorsTicks();
        m_shownMonitor = -1;
        // The shared ticks are restored only if their count still matches the rows. With 3 saved
        // ticks and 5 rows now in the list, the list keeps its current ticks instead of ticks
        // matched by position to other entries.
        if (m_everyMonitorTicks.size() == m_sourceList->count()) {
            m_sourceList->setTicks(m_everyMonitorTicks);
        }
    }
}

void SourceSelectorPage::pickMonitor()
{
    // Saves the previous monitor's ticks before m_shownMonitor moves, so switching back shows them
    // again.
    keepShownMonitorsTicks();
    m_shownMonitor = m_monitorPicker->currentIndex();
    if (m_shownMonitor >= 0 && m_shownMonitor < m_monitorTicks.size()) {
        tickEntries(m_monitorTicks.at(m_shownMonitor));
    }
}

void SourceSelectorPage::applySourceSettings()
{
    AppCore& core = m_context.core;
    // Holds the core's timer. Both paths below end in a call to the core: the refusal restarts the
    // timer and runs a cycle, and the other path hands over the settings.
    core.holdTimer();
    // The login start does not depend on the sources, so it is applied even when none is ticked.
    applyStartAtLogin();
    const bool eachMonitor = eachMonitorChosen();
    // Saves the shown monitor's ticks first, so the emptiness check and the settings passed on
    // include its latest changes.
    keepShownMonitorsTicks();
    // In per-monitor mode, one monitor with any ticked entry is enough. In shared mode, the list
    // needs at least one tick.
    const bool anyTicked = eachMonitor
                               ? std::any_of(m_monitorTicks.cbegin(), m_monitorTicks.cend(),
                                             [](const QStringList& ticked) { return !ticked.isEmpty(); })
                               : m_sourceList->tickedCount() > 0;
    if (!anyTicked) {
        m_context.prompts.message(QStringLiteral("No source was selected!"));
        core.startTimerAndRunCycle();
        return;
    }
    if (m_displayInWindowBox->isChecked()) {
        m_collaborators.showViewer();
    } else {
        m_collaborators.closeViewer();
    }
    // The selection file keeps the ticks for every monitor while each monitor has its own.
    const QStringList ticked = eachMonitor ? core.state().selectedSources : m_collaborators.commitTicks();
    // When the core gives a reason against the wallpaper service, the desktop choice is passed
    // unset. In shared mode, the per-monitor sources are passed as an empty list.
    core.applySourceSettings({.refresh = std::chrono::seconds(m_refreshIntervalBox->value()),
                              .fullScreenOnDesktop = m_fullScreenOnDesktopBox->isChecked(),
                              .displayInWindow = m_displayInWindowBox->isChecked(),
                              .displayOnDesktop = core.whyNoWallpaperService().isEmpty()
                                                      ? std::optional(m_displayOnDesktopBox->isChecked())
                                                      : std::nullopt,
                              .showPictureAge = m_showPictureAgeBox->isChecked(),
                              .eachMonitor = eachMonitor,
                              .monitorSources = eachMonitor ? m_monitorTicks : QList<QStringList>()},
                             ticked);
}

void SourceSelectorPage::applyStartAtLogin()
{
    Autostart& autostart = m_context.autostart;
    // The started program looks for its help and licence in its working folder, as this one does.
    const Autostart::Result result =
        m_startAtLoginBox->isChecked()
            ? autostart.enable(QCoreApplication::applicationFilePath(), QDir::currentPath())
            : autostart.disable();
    // On failure the error is reported, and the box is reset to the state the autostart reports,
    // so it does not show a choice that failed.
    if (!result.ok()) {
        m_context.core.reportError(result.error);
        m_startAtLoginBox->setChecked(autostart.isEnabled());
    }
}

void SourceSelectorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The entry is the user's as much as the program's: it may have been removed or switched off by
    // hand since the page last showed.
    m_startAtLoginBox->setChecked(m_context.autostart.isEnabled());
}

void SourceSelectorPage::updateFullScreenBox()
{
    m_fullScreenOnDesktopBox->setEnabled(m_displayOnDesktopBox->isChecked());
}

void SourceSelectorPage::loadStartState(const Settings& settings)
{
    m_refreshIntervalBox->setValue(static_cast<int>(settings.refresh.count()));
    // Desktop boxes: a value the file holds by hand counts as chosen, as it does for the timer.
    const QString noWallpaperService = m_context.core.whyNoWallpaperService();
    // The desktop box is ticked only when the setting is not Off and the core gives no reason
    // against the wallpaper service. A reason unticks and disables the box and shows the reason as
    // its tooltip.
    const bool onDesktop = settings.displayOnDesktop != OutputSwitch::Off && noWallpaperService.isEmpty();
    m_fullScreenOnDesktopBox->setEnabled(onDesktop);
    m_displayOnDesktopBox->setChecked(onDesktop);
    m_displayOnDesktopBox->setEnabled(noWallpaperService.isEmpty());
    m_displayOnDesktopBox->setToolTip(noWallpaperService);
    updateFullScreenBox();
    m_displayInWindowBox->setChecked(settings.displayInWindow == OutputSwitch::On);
    m_showPictureAgeBox->setChecked(settings.showPictureAge);
    // With the mode box's signals blocked, setting it at start-up does not run switchMonitorMode.
    const QSignalBlocker quiet(m_monitorModeBox);
    m_monitorModeBox->setCurrentIndex(settings.eachMonitor ? 1 : 0);
    // A stored full-screen setting ticks the box even when the desktop box left it disabled. A
    // false value never unticks it here.
    if (settings.fullScreenOnDesktop) {
        m_fullScreenOnDesktopBox->setChecked(true);
    }
}

// Changes only the box. The viewer and the settings are left as they are until Apply Settings
// runs.
void SourceSelectorPage::untickDisplayInWindow()
{
    m_displayInWindowBox->setChecked(false);
}
