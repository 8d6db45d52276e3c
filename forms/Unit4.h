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
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(vantrel::Workspace& ws, QWidget* parent = nullptr);

    // Widgets by component name, for the window's tests.
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
    QLabel *Label8, *Label34, *Label39, *Label41;
    QLabel* LabelNotice = nullptr;  // why the last registration was refused
    QRadioButton* phaseRadios[4];
    QRadioButton* voltageRadios[3];
    QRadioButton* loadTypeRadios[7];
    QPushButton* keypad[12];  // "0".."9", ".", "C"
    QPushButton *Button14, *Button2, *Button22;
    QPushButton *Button3, *Button17, *Button18, *Button19, *Button20, *Button21, *Button23, *Button24,
        *Button25;
    QFrame *Panel8, *Panel19, *Panel13;
    QGroupBox* GroupBox4;
    QCalendarWidget* Calendar1;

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
