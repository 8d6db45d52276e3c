#pragma once

#include <QDialog>

#include "window/workspace.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// The numeric keypad (TForm3, "数値フォーム"): shows the keypad state of the registration
// form's model and forwards the keys to it. Always on top; shown modally by TForm2.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(vantrel::Workspace& ws, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;         // the display
    QPushButton* digits[10];  // "0".."9" (Button10, Button1..Button9)
    QPushButton* Button11;    // "."
    QPushButton* Button13;    // "C"
    QPushButton* Button14;    // "登録"
    QPushButton* Button23;    // "キャンセル"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    vantrel::Workspace& ws_;
};
