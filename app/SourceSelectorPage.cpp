#include "app/SourceSelectorPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/Placement.h"
#include "app/SortedCheckList.h"
#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/RefreshTimer.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

using namespace Placement;

SourceSelectorPage::SourceSelectorPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("sourceSelectorPage"));
    sourceSetupGroup = group(this, QStringLiteral("sourceSetupGroup"), QStringLiteral("Tavelin Source Setup"),
                             0, 8, 585, 161);
    displayOnDesktopBox = checkBox(sourceSetupGroup, QStringLiteral("displayOnDesktopBox"),
                                   QStringLiteral("Display on desktop"), 8, 16, 169, 17);
    fullScreenOnDesktopBox = checkBox(sourceSetupGroup, QStringLiteral("fullScreenOnDesktopBox"),
                                      QStringLiteral("Display full screen on desktop"), 8, 32, 161, 17);
    displayInWindowBox = checkBox(sourceSetupGroup, QStringLiteral("displayInWindowBox"),
                                  QStringLiteral("Display in a window"), 8, 56, 145, 17);
    refreshIntervalLabel = label(sourceSetupGroup, QStringLiteral("refreshIntervalLabel"),
                                 QStringLiteral("Refresh Interval"), 8, 96);
    refreshIntervalBox = new QSpinBox(sourceSetupGroup);
    place(refreshIntervalBox, QStringLiteral("refreshIntervalBox"), 8, 111, 77, 22);
    refreshIntervalBox->setRange(1, 3600);
    refreshIntervalBox->setSingleStep(1);
    refreshIntervalBox->setValue(300);
    refreshRangeLabel = label(sourceSetupGroup, QStringLiteral("refreshRangeLabel"),
                              QStringLiteral("(Seconds 1-3600)"), 89, 112);
    selectedSourcesGroup = group(sourceSetupGroup, QStringLiteral("selectedSourcesGroup"),
                                 QStringLiteral("Select(ed) Tavelin Source(s)"), 184, 8, 393, 113);
    sourceList = new SortedCheckList(selectedSourcesGroup);
    place(sourceList, QStringLiteral("sourceList"), 8, 16, 377, 89);
    unselectAllButton = button(sourceSetupGroup, QStringLiteral("unselectAllButton"),
                               QStringLiteral("&UnSelect All Sources"), 192, 128, 113, 25);
    selectAllButton = button(sourceSetupGroup, QStringLiteral("selectAllButton"),
                             QStringLiteral("&Select All Sources"), 312, 128, 121, 25);
    applySettingsButton = button(this, QStringLiteral("applySettingsButton"),
                                 QStringLiteral("&Apply Settings"), 440, 136, 129, 25);

    connect(displayOnDesktopBox, &QCheckBox::toggled, this, &SourceSelectorPage::updateFullScreenBox);
    connect(selectAllButton, &QPushButton::clicked, this, &SourceSelectorPage::selectAllSources);
    connect(unselectAllButton, &QPushButton::clicked, this, &SourceSelectorPage::unselectAllSources);
    connect(applySettingsButton, &QPushButton::clicked, this, guarded([this] { applySourceSettings(); }));
}

void SourceSelectorPage::applySourceSettings()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    if (sourceList->tickedCount() == 0) {
        m_context.prompts.message(QStringLiteral("No source was selected!"));
        m_context.startTimerAndRunCycle();
        return;
    }
    if (displayInWindowBox->isChecked()) {
        settings.displayInWindow = QStringLiteral("1");
        m_collaborators.showViewer();
    } else {
        settings.displayInWindow = QStringLiteral("0");
        m_collaborators.closeViewer();
    }
    settings.fullScreenOnDesktop =
        fullScreenOnDesktopBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings.displayOnDesktop = displayOnDesktopBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QStringList ticked = m_collaborators.commitTicks();

    settings.refreshSeconds = refreshIntervalBox->value();
    m_context.writeSetting(QStringLiteral("refresh"), QString::number(settings.refreshSeconds));
    m_context.writeSetting(QStringLiteral("Imageexpand"), settings.fullScreenOnDesktop);
    m_context.writeSetting(QStringLiteral("displayinfloatingwindow"), settings.displayInWindow);
    m_context.writeSetting(QStringLiteral("displayondesktop"), settings.displayOnDesktop);
    m_context.timer.setInterval(static_cast<std::int64_t>(settings.refreshSeconds) * 1000);

    m_context.state.nextIndex = 0;
    m_context.state.selectedSources = ticked;
    m_context.startTimerAndRunCycle();
}

void SourceSelectorPage::updateFullScreenBox()
{
    fullScreenOnDesktopBox->setEnabled(displayOnDesktopBox->isChecked());
}

void SourceSelectorPage::selectAllSources()
{
    sourceList->tickAll(true);
}

void SourceSelectorPage::unselectAllSources()
{
    sourceList->tickAll(false);
}
