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
class KeypadForm;

// The fixture registration form (FixtureForm, "器具登録フォーム"): shows the registration
// model's fields and forwards clicks, typing and keys to it. Fixed client size 585 × 410.
class FixtureForm : public QDialog {
    Q_OBJECT
public:
    explicit FixtureForm(vantrel::Workspace& ws, QWidget* parent = nullptr);
    void setKeypad(KeypadForm* keypad) { keypad_ = keypad; }

    QLabel* rowLabel;                    // row number
    QLineEdit* symbolField;              // symbol
    QComboBox* fixtureNameBox;           // fixture name
    QLineEdit* modelNumberField;         // model number
    QComboBox* makerBox;                 // maker
    QLineEdit* capacityField;            // capacity
    QLineEdit* powerFactorField;         // power factor
    QLineEdit* listPriceField;           // list price
    QLineEdit* compressionRateField;     // compression rate
    QWidget* pickerStrip;                // picker strip
    QComboBox* letterBox;                // letters
    QComboBox* kanaBox;                  // kana
    QPushButton* numberButtons[6] = {};  // the "数字" buttons 1..5, by their number
    QPushButton* presets[6] = {};        // in the order of kPresets
    QRadioButton* radios[7] = {};        // in the order of kLoadTypeRadios
    QPushButton* registerButton;         // "登録"
    QPushButton* cancelButton;           // "キャンセル"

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
    KeypadForm* keypad_ = nullptr;
};
