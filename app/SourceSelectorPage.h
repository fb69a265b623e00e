#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class SortedCheckList;

// The "Tavelin Source Selector" page: what happens to each picture, the refresh interval and the
// ticks of the source catalog.
class SourceSelectorPage : public QWidget
{
    Q_OBJECT
public:
    explicit SourceSelectorPage(QWidget* parent = nullptr);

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
};
