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
        // Commits the ticks (selection file, FirstShow) and returns the ticked entries.
        std::function<QStringList()> commitTicks;
    };

    SourceSelectorPage(const PageContext& context, QWidget* parent = nullptr);

    void setCollaborators(Collaborators collaborators) { m_collaborators = std::move(collaborators); }

    // Apply Settings.
    void Button6Click();

    // "Display on desktop" enables "Display full screen on desktop"; unticking keeps its tick.
    void CheckBox5Click();
    void Button9Click();
    void Button2Click();

    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    SortedCheckList* combobox1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button6 = nullptr;

private:
    const PageContext& m_context;
    Collaborators m_collaborators;
};
