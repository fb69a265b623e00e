#include "app/SourceSelectorPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/Placement.h"
#include "app/SortedCheckList.h"
#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "cycle/RefreshTimer.h"
#include "platform/Autostart.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

using namespace Placement;

SourceSelectorPage::SourceSelectorPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("sourceSelectorPage"));
    m_sourceSetupGroup = group(this, QStringLiteral("sourceSetupGroup"),
                               QStringLiteral("Tavelin Source Setup"), 0, 8, 585, 161);
    m_displayOnDesktopBox = checkBox(m_sourceSetupGroup, QStringLiteral("displayOnDesktopBox"),
                                     QStringLiteral("Display on desktop"), 8, 16, 169, 17);
    m_fullScreenOnDesktopBox = checkBox(m_sourceSetupGroup, QStringLiteral("fullScreenOnDesktopBox"),
                                        QStringLiteral("Display full screen on desktop"), 8, 32, 161, 17);
    m_displayInWindowBox = checkBox(m_sourceSetupGroup, QStringLiteral("displayInWindowBox"),
                                    QStringLiteral("Display in a window"), 8, 56, 145, 17);
    m_refreshIntervalLabel = label(m_sourceSetupGroup, QStringLiteral("refreshIntervalLabel"),
                                   QStringLiteral("Refresh Interval"), 8, 96);
    m_refreshIntervalBox = new QSpinBox(m_sourceSetupGroup);
    place(m_refreshIntervalBox, QStringLiteral("refreshIntervalBox"), 8, 111, 77, 22);
    m_refreshIntervalBox->setRange(1, 3600);
    m_refreshIntervalBox->setSingleStep(1);
    m_refreshIntervalBox->setValue(300);
    m_refreshRangeLabel = label(m_sourceSetupGroup, QStringLiteral("refreshRangeLabel"),
                                QStringLiteral("(Seconds 1-3600)"), 89, 112);
    m_selectedSourcesGroup = group(m_sourceSetupGroup, QStringLiteral("selectedSourcesGroup"),
                                   QStringLiteral("Select(ed) Tavelin Source(s)"), 184, 8, 393, 113);
    m_sourceList = new SortedCheckList(m_selectedSourcesGroup);
    place(m_sourceList, QStringLiteral("sourceList"), 8, 16, 377, 89);
    m_unselectAllButton = button(m_sourceSetupGroup, QStringLiteral("unselectAllButton"),
                                 QStringLiteral("&UnSelect All Sources"), 192, 128, 113, 25);
    m_selectAllButton = button(m_sourceSetupGroup, QStringLiteral("selectAllButton"),
                               QStringLiteral("&Select All Sources"), 312, 128, 121, 25);
    m_applySettingsButton = button(this, QStringLiteral("applySettingsButton"),
                                   QStringLiteral("&Apply Settings"), 440, 136, 129, 25);
    m_startAtLoginBox = checkBox(m_sourceSetupGroup, QStringLiteral("startAtLoginBox"),
                                 QStringLiteral("Start Tavelin when I log in"), 8, 138, 169, 17);

    connect(m_displayOnDesktopBox, &QCheckBox::toggled, this, &SourceSelectorPage::updateFullScreenBox);
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { m_sourceList->tickAll(true); });
    connect(m_unselectAllButton, &QPushButton::clicked, this, [this] { m_sourceList->tickAll(false); });
    connect(m_applySettingsButton, &QPushButton::clicked, this, guarded([this] { applySourceSettings(); }));
}

void SourceSelectorPage::applySourceSettings()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    // The login start does not depend on the sources, so it is applied even when none is ticked.
    applyStartAtLogin();
    if (m_sourceList->tickedCount() == 0) {
        m_context.prompts.message(QStringLiteral("No source was selected!"));
        m_context.startTimerAndRunCycle();
        return;
    }
    if (m_displayInWindowBox->isChecked()) {
        settings.displayInWindow = switchText(true);
        m_collaborators.showViewer();
    } else {
        settings.displayInWindow = switchText(false);
        m_collaborators.closeViewer();
    }
    settings.fullScreenOnDesktop = switchText(m_fullScreenOnDesktopBox->isChecked());
    settings.displayOnDesktop = switchText(m_displayOnDesktopBox->isChecked());
    const QStringList ticked = m_collaborators.commitTicks();

    settings.refreshSeconds = m_refreshIntervalBox->value();
    m_context.writeSetting(SettingKey::Refresh, QString::number(settings.refreshSeconds));
    m_context.writeSetting(SettingKey::FullScreenOnDesktop, settings.fullScreenOnDesktop);
    m_context.writeSetting(SettingKey::DisplayInWindow, settings.displayInWindow);
    m_context.writeSetting(SettingKey::DisplayOnDesktop, settings.displayOnDesktop);
    m_context.timer.setInterval(static_cast<std::int64_t>(settings.refreshSeconds) * 1000);

    m_context.state.nextIndex = 0;
    m_context.state.selectedSources = ticked;
    m_context.startTimerAndRunCycle();
}

void SourceSelectorPage::applyStartAtLogin()
{
    Autostart& autostart = m_context.autostart;
    // The started program looks for its help and licence in its working folder, as this one does.
    const Autostart::Result result =
        m_startAtLoginBox->isChecked()
            ? autostart.enable(QCoreApplication::applicationFilePath(), QDir::currentPath())
            : autostart.disable();
    if (!result.ok()) {
        m_context.logs.addErrorLine(timeStamp() + result.error);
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
    m_refreshIntervalBox->setValue(std::clamp<std::int32_t>(settings.refreshSeconds, 1, 3600));
    // Desktop boxes: any value but "0" counts as chosen.
    const bool onDesktop = !isSwitchedOff(settings.displayOnDesktop);
    m_fullScreenOnDesktopBox->setEnabled(onDesktop);
    m_displayOnDesktopBox->setChecked(onDesktop);
    updateFullScreenBox();
    m_displayInWindowBox->setChecked(isSwitchedOn(settings.displayInWindow));
    if (isSwitchedOn(settings.fullScreenOnDesktop)) {
        m_fullScreenOnDesktopBox->setChecked(true);
    }
}

void SourceSelectorPage::untickDisplayInWindow()
{
    m_displayInWindowBox->setChecked(false);
}
