#pragma once

#include <functional>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class SortedCheckList;
struct PageContext;
struct Settings;

// The "Tavelin Source Selector" page: what happens to each picture, the refresh interval, the ticks
// of the source catalog and whether the program starts at login.
class SourceSelectorPage : public QWidget
{
    Q_OBJECT
public:
    // What Apply Settings needs beyond the page context.
    struct Collaborators
    {
        std::function<void()> showViewer;
        std::function<void()> closeViewer;
        // Commits the ticks (selection file, firstShow) and returns the ticked entries.
        std::function<QStringList()> commitTicks;
    };

    SourceSelectorPage(const PageContext& context, QWidget* parent = nullptr);

    void setCollaborators(Collaborators collaborators) { m_collaborators = std::move(collaborators); }

    // Start-up: the boxes and the interval as the settings file left them.
    void loadStartState(const Settings& settings);
    // The viewer window was closed: "Display in a window" no longer holds.
    void untickDisplayInWindow();

    // Start-up, once the list editor has ticked the stored selection: in "each monitor" mode the list
    // shows the first monitor's ticks instead.
    void showMonitorTicks();

    // The check list of the catalog's entries, which the list editor fills.
    SortedCheckList& sourceList() { return *m_sourceList; }

    // Apply Settings.
    void applySourceSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Writes or removes the login start entry; a failure goes to the error log and Apply goes on.
    void applyStartAtLogin();
    // "Display on desktop" enables "Display full screen on desktop"; unticking keeps its tick.
    void updateFullScreenBox();
    bool eachMonitorChosen() const;
    // The list shows and edits the ticks of the monitor picked, or those of every monitor; what it
    // showed stays as a draft until Apply Settings.
    void switchMonitorMode();
    void pickMonitor();
    void keepShownMonitorsTicks();
    QStringList tickedEntries() const;
    void tickEntries(const QStringList& entries);
    // The connected monitors changed: the picker names them, with their applied ticks.
    void fillMonitorPicker();

    const PageContext& m_context;
    Collaborators m_collaborators;

    QGroupBox* m_sourceSetupGroup = nullptr;
    QCheckBox* m_displayOnDesktopBox = nullptr;
    QCheckBox* m_fullScreenOnDesktopBox = nullptr;
    QCheckBox* m_displayInWindowBox = nullptr;
    QCheckBox* m_showPictureAgeBox = nullptr;
    QLabel* m_refreshIntervalLabel = nullptr;
    QSpinBox* m_refreshIntervalBox = nullptr;
    QLabel* m_refreshRangeLabel = nullptr;
    QLabel* m_monitorModeLabel = nullptr;
    QComboBox* m_monitorModeBox = nullptr;
    QComboBox* m_monitorPicker = nullptr;
    // Drafts: each connected monitor's ticked entries, and the list's ticks for every monitor while a
    // monitor's are shown.
    QList<QStringList> m_monitorTicks;
    QList<bool> m_everyMonitorTicks;
    int m_shownMonitor = -1;
    QGroupBox* m_selectedSourcesGroup = nullptr;
    SortedCheckList* m_sourceList = nullptr;
    QPushButton* m_unselectAllButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QPushButton* m_applySettingsButton = nullptr;
    QCheckBox* m_startAtLoginBox = nullptr;
};
