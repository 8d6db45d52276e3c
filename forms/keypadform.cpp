/*
 * Builds the fixed-layout keypad dialog and wires each key to the keypad state kept in the
 * workspace's fixture form model. A pad key calls a model method and then refresh(), which copies
 * the model's display string into the line edit; typing in the display writes the string straight
 * into the model. Register applies the keypad to the form model and accepts, cancel goes through
 * the model and rejects. showEvent lets the model prepare before the first refresh.
 */
#include "keypadform.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "registry/fixtureformmodel.h"

namespace {

QFont pixelFont(int px, bool bold) {
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// NoFocus keeps the keyboard in the display, and with autoDefault off no pad button becomes the
// dialog's Enter default.
QPushButton* padButton(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    b->setFont(pixelFont(22, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

KeypadForm::KeypadForm(vantrel::Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setWindowTitle("数値フォーム");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    frame = new QGroupBox(this);
    frame->setGeometry(0, 0, 412, 176);
    frame->setStyleSheet("QGroupBox { background: black; border: none; }");
    // The client area is the group box less its right and bottom edges.
    setFixedSize(frame->width() - 5, frame->height() - 3);

    // The pad, telephone style: 7 8 9 / 4 5 6 / 1 2 3 / 0 . C
    const int w = 62, h = 38, x0 = 6, y0 = 6, dx = 66, dy = 41;
    // Digits in telephone order; each goes into digits[d], so the array is indexed by the digit's
    // value.
    const int layout[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int d = layout[row][col];
            // E.g. 5 at row 1, column 1 lands at x 6 + 66 = 72, y 6 + 41 = 47.
            digits[d] = padButton(frame, QString::number(d), x0 + col * dx, y0 + row * dy, w, h);
        }
    digits[0] = padButton(frame, "0", x0, y0 + 3 * dy, w, h);
    pointButton = padButton(frame, ".", x0 + dx, y0 + 3 * dy, w, h);
    clearButton = padButton(frame, "C", x0 + 2 * dx, y0 + 3 * dy, w, h);

    // The right column starts past three key columns and an 8 px gap: 6 + 3 × 66 + 8 = 212; with
    // the client 407 px wide its width is 407 − 212 − 6 = 189.
    const int rx = x0 + 3 * dx + 8, rw = width() - rx - 6;
    display = new QLineEdit(frame);
    display->setGeometry(rx, y0, rw, 40);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display->setFont(pixelFont(24, true));
    display->setStyleSheet("QLineEdit { background: #FFFBF0; color: black; }");
    // Input methods are off, so the display receives plain keystrokes only.
    display->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Watched for double clicks, which go to the model instead of the line edit.
    display->installEventFilter(this);

    cancelButton = padButton(frame, "キャンセル", rx, y0 + 46, rw, 40);
    cancelButton->setFont(pixelFont(18, true));
    auto* red = new QWidget(frame);
    red->setGeometry(rx, y0 + 92, rw, height() - y0 - 92 - 6);
    red->setStyleSheet("background: #C00000;");
    registerButton = padButton(red, "登録", 6, 6, red->width() - 12, red->height() - 12);

    // A reference into the workspace's model; every lambda below holds it, so the model must
    // outlive this dialog.
    auto& keypad = ws_.fixtureForm->keypad;
    for (int d = 0; d < 10; ++d)
        connect(digits[d], &QPushButton::clicked, this, [this, &keypad, d] {
            keypad.digit(d);
            refresh();
        });
    connect(pointButton, &QPushButton::clicked, this, [this, &keypad] {
        keypad.typePoint();
        refresh();
    });
    connect(clearButton, &QPushButton::clicked, this, [this, &keypad] {
        keypad.clear();
        refresh();
    });
    // Typed text goes straight to the model without a refresh, so the line edit is not rewritten
    // under the cursor.
    connect(display, &QLineEdit::textEdited, this,
            [&keypad](const QString& t) { keypad.display = t.toStdString(); });
    connect(registerButton, &QPushButton::clicked, this, [this, &keypad] {
        // The value is applied to the form model before accept() ends the dialog's modal run.
        keypad.applyTo(*ws_.fixtureForm);
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this, &keypad] {
        keypad.cancel();
        reject();
    });
}

void KeypadForm::showEvent(QShowEvent* event) {
    // The model sets up its keypad state before the first refresh shows it.
    ws_.fixtureForm->keypad.FormActivate();
    refresh();
    QDialog::showEvent(event);
}

bool KeypadForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == display && event->type() == QEvent::MouseButtonDblClick) {
        ws_.fixtureForm->keypad.displayDoubleClicked();
        refresh();
        // Consumed, so the line edit does not also select a word on the double click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void KeypadForm::refresh() {
    const QString text = QString::fromStdString(ws_.fixtureForm->keypad.display);
    // Only a different text is set, so the cursor stays put when nothing changed.
    if (display->text() != text) display->setText(text);
}
