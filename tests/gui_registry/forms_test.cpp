/*
 * Drives the fixture registration form and its keypad with real mouse and key events. Forms builds
 * a workspace with its form model, the registration form and the keypad, links the keypad to the
 * form and shows the form. keypad() queues the keypad input on a zero-delay timer before clicking
 * the form's button, because that click opens the keypad modally and returns only once it is
 * closed. Each test then checks both the widgets' text and the workspace's form model.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "fixtureform.h"
#include "keypadform.h"
#include "model/columns.h"
#include "registry/fixtureformmodel.h"
#include "window/workspace.h"

using namespace vantrel;
using registry::Field;

namespace {

// Creates the application on the first call and returns it on every later one; each Forms calls it
// before any widget is made.
QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_registry_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among other statics at exit crashes.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// ws is declared first, so it exists before the forms that are given it and, with members
// destroyed in reverse order, outlives them.
struct Forms {
    Workspace ws;
    std::unique_ptr<FixtureForm> fixtureForm;
    std::unique_ptr<KeypadForm> keypadForm;
    Forms() {
        app();
        // The form model is made before the widgets; the tests read it back through
        // ws.fixtureForm.
        ws.makeFixtureForm();
        fixtureForm = std::make_unique<FixtureForm>(ws);
        keypadForm = std::make_unique<KeypadForm>(ws);
        fixtureForm->setKeypad(keypadForm.get());
        fixtureForm->show();
    }
    // Presses `button` of the registration form, which opens the keypad modally; types
    // `keys` there and presses "登録".
    void keypad(QPushButton* button, const QString& keys) {
        // The zero-delay timer fires inside the modal loop that the click below starts. An ASSERT
        // here leaves only this lambda, not the test. '.' clicks the point button and every other
        // character clicks the digit button at its digitValue, so keys should hold only digits and
        // points.
        QTimer::singleShot(0, [this, keys] {
            ASSERT_TRUE(keypadForm->isVisible());
            for (QChar k : keys)
                QTest::mouseClick(k == '.' ? keypadForm->pointButton : keypadForm->digits[k.digitValue()],
                                  Qt::LeftButton);
            QTest::mouseClick(keypadForm->registerButton, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The click returns only once the keypad has closed, which pressing 登録 should have done.
        ASSERT_FALSE(keypadForm->isVisible());
    }
};

}  // namespace

TEST(RegistrationForm, SymbolFromALetterAKanaAndKeypadDigits) {
    Forms f;
    // The full-width letter has no Qt key code, so it is sent as text alone. Traced to the
    // expected "ＡＢか5": "Ａ" is typed, Down on the letter box adds "Ｂ", setting index 4 adds
    // nothing, Down on the kana box adds "か", and the keypad adds "5".
    QTest::sendKeyEvent(QTest::Click, f.fixtureForm->symbolField, Qt::Key_unknown, QString("Ａ"),
                        Qt::NoModifier);
    QTest::mouseClick(f.fixtureForm->symbolField, Qt::LeftButton);
    QTest::keyClick(f.fixtureForm->letterBox, Qt::Key_Down);  // "Ａ" → "Ｂ"
    f.fixtureForm->kanaBox->setCurrentIndex(4);               // "お", set without the user
    QTest::keyClick(f.fixtureForm->kanaBox, Qt::Key_Down);    // "か"
    f.keypad(f.fixtureForm->numberButtons[3], "5");
    EXPECT_EQ(f.fixtureForm->symbolField->text(), "ＡＢか5");
    EXPECT_EQ(f.ws.fixtureForm->text(Field::Symbol), "ＡＢか5");
    EXPECT_TRUE(f.keypadForm->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(RegistrationForm, KeypadReplacesThePriceAndRegistrationWritesTheRow) {
    Forms f;
    // Makes the registration below write registry row 1, which the checks read.
    f.ws.fixtureForm->editedRow = "1";
    QTest::keyClicks(f.fixtureForm->symbolField, "A1");
    QTest::keyClicks(f.fixtureForm->listPriceField, "9a9");  // typed letters are dropped
    EXPECT_EQ(f.fixtureForm->listPriceField->text(), "99");
    f.keypad(f.fixtureForm->numberButtons[4], "1234");
    EXPECT_EQ(f.fixtureForm->listPriceField->text(), "1234");
    EXPECT_FALSE(f.fixtureForm->pickerStrip->isVisible());
    QTest::mouseClick(f.fixtureForm->presets[4], Qt::LeftButton);  // rate "50"
    // The expected compressed price 407.22 is 1234 × 0.33, so the keypad's 33 replaces the
    // preset's 50.
    f.keypad(f.fixtureForm->numberButtons[5], "33");
    // This radio is the choice that comes out as 「OA負荷」 in the row.
    QTest::mouseClick(f.fixtureForm->radios[3], Qt::LeftButton);

    QTest::mouseClick(f.fixtureForm->registerButton, Qt::LeftButton);
    EXPECT_EQ(f.fixtureForm->result(), QDialog::Accepted);
    EXPECT_EQ(f.ws.registryTable.cell(reg::symbol, 1), "A1");
    EXPECT_EQ(f.ws.registryTable.cell(reg::compressed_price, 1), "407.22");
    EXPECT_EQ(f.ws.registryTable.cell(reg::load_type, 1), "OA負荷");
    EXPECT_EQ(f.fixtureForm->symbolField->text(), "");
    EXPECT_EQ(f.fixtureForm->letterBox->currentText(), "Ａ");
}

// After a registration the pickers start again from "Ａ" and "あ": the next arrow key picks
// "Ｂ", not the letter after the one chosen before.
TEST(RegistrationForm, PickersStartAgainAfterARegistration) {
    Forms f;
    f.ws.fixtureForm->editedRow = "1";
    QTest::mouseClick(f.fixtureForm->symbolField, Qt::LeftButton);
    // Setting the index from code appends nothing, so the symbol holds only the "Ｆ" picked by the
    // arrow key.
    f.fixtureForm->letterBox->setCurrentIndex(4);             // "Ｅ", set without the user
    QTest::keyClick(f.fixtureForm->letterBox, Qt::Key_Down);  // "Ｆ"
    EXPECT_EQ(f.fixtureForm->symbolField->text(), "Ｆ");
    QTest::mouseClick(f.fixtureForm->registerButton, Qt::LeftButton);
    EXPECT_EQ(f.ws.registryTable.cell(reg::symbol, 1), "Ｆ");

    // The form is a dialog that the accepted registration closed, so it is shown again before the
    // second pick.
    f.fixtureForm->show();
    QTest::mouseClick(f.fixtureForm->symbolField, Qt::LeftButton);
    QTest::keyClick(f.fixtureForm->letterBox, Qt::Key_Down);
    EXPECT_EQ(f.fixtureForm->symbolField->text(), "Ｂ");
}

TEST(RegistrationForm, DoubleClickClearsAndEnterMovesOn) {
    Forms f;
    // hasFocus is true only in the active window, so the form is made active before the focus
    // checks.
    QApplication::setActiveWindow(f.fixtureForm.get());
    QTest::keyClicks(f.fixtureForm->powerFactorField, "90");
    QTest::mouseDClick(f.fixtureForm->powerFactorField, Qt::LeftButton);
    EXPECT_EQ(f.fixtureForm->powerFactorField->text(), "");
    EXPECT_EQ(f.ws.fixtureForm->text(Field::PowerFactor), "");

    // Enter moves focus in a fixed order: from the compression rate back to the symbol, then to
    // the fixture name box, then to the model number.
    f.fixtureForm->compressionRateField->setFocus();
    QTest::keyClick(f.fixtureForm->compressionRateField, Qt::Key_Return);
    EXPECT_TRUE(f.fixtureForm->symbolField->hasFocus());
    QTest::keyClick(f.fixtureForm->symbolField, Qt::Key_Return);
    EXPECT_TRUE(f.fixtureForm->fixtureNameBox->hasFocus());
    QTest::keyClick(f.fixtureForm->fixtureNameBox, Qt::Key_Return);
    EXPECT_TRUE(f.fixtureForm->modelNumberField->hasFocus());
}
