#pragma once

#include <QDialog>

#include "window/workspace.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// The numeric keypad (KeypadForm, "数値フォーム"): shows the keypad state of the registration
// form's model and forwards the keys to it. Always on top; shown modally by FixtureForm.
class KeypadForm : public QDialog {
    Q_OBJECT
public:
    explicit KeypadForm(vantrel::Workspace& ws, QWidget* parent = nullptr);

    QGroupBox* frame;
    QLineEdit* display;           // the display
    QPushButton* digits[10];      // "0".."9"
    QPushButton* pointButton;     // "."
    QPushButton* clearButton;     // "C"
    QPushButton* registerButton;  // "登録"
    QPushButton* cancelButton;    // "キャンセル"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    vantrel::Workspace& ws_;
};
