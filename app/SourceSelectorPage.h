#pragma once

#include <functional>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class SortedCheckList;
struct PageContext;

// The "Tavelin Source Selector" page: what happens to each picture, the refresh interval and the
// ticks of the source catalog.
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

    // Apply Settings.
    void applySourceSettings();

    // "Display on desktop" enables "Display full screen on desktop"; unticking keeps its tick.
    void updateFullScreenBox();
    void selectAllSources();
    void unselectAllSources();

    QGroupBox* sourceSetupGroup = nullptr;
    QCheckBox* displayOnDesktopBox = nullptr;
    QCheckBox* fullScreenOnDesktopBox = nullptr;
    QCheckBox* displayInWindowBox = nullptr;
    QLabel* refreshIntervalLabel = nullptr;
    QSpinBox* refreshIntervalBox = nullptr;
    QLabel* refreshRangeLabel = nullptr;
    QGroupBox* selectedSourcesGroup = nullptr;
    SortedCheckList* sourceList = nullptr;
    QPushButton* unselectAllButton = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* applySettingsButton = nullptr;

private:
    const PageContext& m_context;
    Collaborators m_collaborators;
};
