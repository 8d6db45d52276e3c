#pragma once

#include <QDialog>

#include "registry/fixtureformmodel.h"
#include "window/workspace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TForm3;

// The fixture registration form (TForm2, "器具登録フォーム"): shows the registration
// model's fields and forwards clicks, typing and keys to it. Fixed client size 585 × 410.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(vantrel::Workspace& ws, QWidget* parent = nullptr);
    void setKeypad(TForm3* keypad) { keypad_ = keypad; }

    QLabel* Label7;                      // row number
    QLineEdit* Edit1;                    // symbol
    QComboBox* ComboBox2;                // fixture name
    QLineEdit* Edit3;                    // model number
    QComboBox* ComboBox3;                // maker
    QLineEdit* Edit7;                    // capacity
    QLineEdit* Edit8;                    // power factor
    QLineEdit* Edit5;                    // list price
    QLineEdit* Edit9;                    // compression rate
    QWidget* Panel4;                     // picker strip
    QComboBox* ComboBox1;                // letters
    QComboBox* ComboBox4;                // kana
    QPushButton* numberButtons[6] = {};  // Button1..Button5 "数字", index by component number
    QPushButton* presets[6] = {};        // in the order of kPresets
    QRadioButton* radios[7] = {};        // in the order of kLoadTypeRadios
    QPushButton* Button15;               // "登録"
    QPushButton* Button17;               // "キャンセル"

    // The widget of an entry field.
    QWidget* fieldWidget(vantrel::registry::Field f) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    vantrel::registry::FixtureFormModel& model() { return *ws_.fixtureForm; }
    void refresh();
    void openKeypad(int button);
    // The field whose editor is `watched` (the line edit of a drop-down counts), if any.
    int fieldOf(QObject* watched) const;

    vantrel::Workspace& ws_;
    TForm3* keypad_ = nullptr;
};
