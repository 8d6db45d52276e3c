#pragma once

#include <QDialog>
#include <map>

#include "entry/entryformmodel.h"
#include "window/workspace.h"

class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The load input form "負荷入力フォーム": shows the workspace's EntryFormModel and forwards
// clicks and keys to it. Created once at start-up, after ws.entryForm, and shown with exec().
class EntryForm : public QDialog {
    Q_OBJECT
public:
    explicit EntryForm(vantrel::Workspace& ws, QWidget* parent = nullptr);

    // Widgets by component name, for the window's tests.
    QComboBox *symbolBox, *placeBox, *trBox, *panelBox, *divisionBox;
    QLineEdit *circuitNumberField, *quantityField, *orderDateField, *deliveryDateField, *remarksField,
        *remoteField, *circuitNameField;
    QLabel *rowLabel, *calendarLabel, *circuitNumberLabel, *circuitPanelLabel;
    QLabel* LabelNotice = nullptr;  // why the last registration was refused
    QRadioButton* phaseRadios[4];
    QRadioButton* voltageRadios[3];
    QRadioButton* loadTypeRadios[7];
    QPushButton* keypad[12];  // "0".."9", ".", "C"
    QPushButton *registerButton, *cancelButton, *circuitNameRegisterButton;
    QPushButton *todayButton, *previousMonthButton, *nextMonthButton, *clearDateButton, *clearOrderDateButton,
        *clearDeliveryDateButton, *remoteClearButton, *remoteRButton, *remoteCommaButton;
    QFrame *fieldMarker, *phaseMarker, *calendarPanel;
    QGroupBox* circuitNamePanel;
    QCalendarWidget* calendar;

    // Shows the model's state in the widgets.
    void showState();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    vantrel::entry::EntryFormModel& model() { return *ws_.entryForm; }
    // Runs a model step, shows a conversion failure and the new state.
    template <class F>
    void act(F&& step);
    QWidget* widgetOf(vantrel::entry::Field f) const;
    void buildFields();
    void buildRightSide();
    void buildCalendar();
    void buildCircuitNamePanel();
    void watch(QWidget* w, vantrel::entry::Field f);

    vantrel::Workspace& ws_;
    std::map<QObject*, vantrel::entry::Field> fieldOf_;
    std::map<vantrel::entry::Field, int> rowY_;
    bool showing_ = false;  // showState is writing into the widgets
};
