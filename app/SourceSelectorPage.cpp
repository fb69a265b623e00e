#include "app/SourceSelectorPage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/PageControls.h"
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
#include <QLabel>
#include <QPushButton>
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
    m_refreshIntervalLabel =
        namedWidget<QLabel>(m_sourceSetupGroup, "refreshIntervalLabel", QStringLiteral("Refresh Interval"));
    m_refreshIntervalBox = namedWidget<QSpinBox>(m_sourceSetupGroup, "refreshIntervalBox");
    m_refreshIntervalBox->setRange(Settings::minimumRefreshSeconds, Settings::maximumRefreshSeconds);
    m_refreshIntervalBox->setSingleStep(1);
    m_refreshIntervalBox->setValue(300);
    m_refreshIntervalLabel->setBuddy(m_refreshIntervalBox);
    m_refreshRangeLabel =
        namedWidget<QLabel>(m_sourceSetupGroup, "refreshRangeLabel", QStringLiteral("(Seconds 1-3600)"));
    m_selectedSourcesGroup = namedWidget<QGroupBox>(m_sourceSetupGroup, "selectedSourcesGroup",
                                                    QStringLiteral("Select(ed) Tavelin Source(s)"));
    m_sourceList = namedWidget<SortedCheckList>(m_selectedSourcesGroup, "sourceList");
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
    auto* sources = new QVBoxLayout;
    sources->addWidget(m_selectedSourcesGroup, 1);
    sources->addLayout(sourceButtons);

    auto* setup = new QHBoxLayout(m_sourceSetupGroup);
    setup->addLayout(choices);
    setup->addLayout(sources, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_sourceSetupGroup, 1);
    page->addLayout(buttonRow({}, m_applySettingsButton));

    setReadingOrder({m_displayOnDesktopBox, m_fullScreenOnDesktopBox, m_displayInWindowBox,
                     m_refreshIntervalBox, m_startAtLoginBox, m_sourceList, m_unselectAllButton,
                     m_selectAllButton, m_applySettingsButton});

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
    m_refreshIntervalBox->setValue(settings.refreshSeconds);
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
