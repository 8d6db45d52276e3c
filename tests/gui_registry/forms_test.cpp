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

#include "Unit2.h"
#include "Unit3.h"
#include "model/columns.h"
#include "registry/fixtureformmodel.h"
#include "window/workspace.h"

using namespace vantrel;
using registry::Field;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_registry_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among other statics at exit crashes.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct Forms {
    Workspace ws;
    std::unique_ptr<TForm2> fixtureForm;
    std::unique_ptr<TForm3> form3;
    Forms() {
        app();
        ws.makeForm2();
        fixtureForm = std::make_unique<TForm2>(ws);
        form3 = std::make_unique<TForm3>(ws);
        fixtureForm->setKeypad(form3.get());
        fixtureForm->show();
    }
    // Presses `button` of the registration form, which opens the keypad modally; types
    // `keys` there and presses "登録".
    void keypad(QPushButton* button, const QString& keys) {
        QTimer::singleShot(0, [this, keys] {
            ASSERT_TRUE(form3->isVisible());
            for (QChar k : keys)
                QTest::mouseClick(k == '.' ? form3->Button11 : form3->digits[k.digitValue()], Qt::LeftButton);
            QTest::mouseClick(form3->Button14, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(form3->isVisible());
    }
};

}  // namespace

TEST(RegistrationForm, SymbolFromALetterAKanaAndKeypadDigits) {
    Forms f;
    QTest::sendKeyEvent(QTest::Click, f.fixtureForm->Edit1, Qt::Key_unknown, QString("Ａ"), Qt::NoModifier);
    QTest::mouseClick(f.fixtureForm->Edit1, Qt::LeftButton);
    QTest::keyClick(f.fixtureForm->ComboBox1, Qt::Key_Down);  // "Ａ" → "Ｂ"
    f.fixtureForm->ComboBox4->setCurrentIndex(4);             // "お", set without the user
    QTest::keyClick(f.fixtureForm->ComboBox4, Qt::Key_Down);  // "か"
    f.keypad(f.fixtureForm->numberButtons[3], "5");
    EXPECT_EQ(f.fixtureForm->Edit1->text(), "ＡＢか5");
    EXPECT_EQ(f.ws.fixtureForm->text(Field::Symbol), "ＡＢか5");
    EXPECT_TRUE(f.form3->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(RegistrationForm, KeypadReplacesThePriceAndRegistrationWritesTheRow) {
    Forms f;
    f.ws.fixtureForm->editedRow = "1";
    QTest::keyClicks(f.fixtureForm->Edit1, "A1");
    QTest::keyClicks(f.fixtureForm->Edit5, "9a9");  // typed letters are dropped
    EXPECT_EQ(f.fixtureForm->Edit5->text(), "99");
    f.keypad(f.fixtureForm->numberButtons[4], "1234");
    EXPECT_EQ(f.fixtureForm->Edit5->text(), "1234");
    EXPECT_FALSE(f.fixtureForm->Panel4->isVisible());
    QTest::mouseClick(f.fixtureForm->presets[4], Qt::LeftButton);  // rate "50"
    f.keypad(f.fixtureForm->numberButtons[5], "33");
    QTest::mouseClick(f.fixtureForm->radios[3], Qt::LeftButton);

    QTest::mouseClick(f.fixtureForm->Button15, Qt::LeftButton);
    EXPECT_EQ(f.fixtureForm->result(), QDialog::Accepted);
    EXPECT_EQ(f.ws.registryTable.cell(reg::symbol, 1), "A1");
    EXPECT_EQ(f.ws.registryTable.cell(reg::compressed_price, 1), "407.22");
    EXPECT_EQ(f.ws.registryTable.cell(reg::load_type, 1), "OA負荷");
    EXPECT_EQ(f.fixtureForm->Edit1->text(), "");
    EXPECT_EQ(f.fixtureForm->ComboBox1->currentText(), "Ａ");
}

// After a registration the pickers start again from "Ａ" and "あ": the next arrow key picks
// "Ｂ", not the letter after the one chosen before.
TEST(RegistrationForm, PickersStartAgainAfterARegistration) {
    Forms f;
    f.ws.fixtureForm->editedRow = "1";
    QTest::mouseClick(f.fixtureForm->Edit1, Qt::LeftButton);
    f.fixtureForm->ComboBox1->setCurrentIndex(4);             // "Ｅ", set without the user
    QTest::keyClick(f.fixtureForm->ComboBox1, Qt::Key_Down);  // "Ｆ"
    EXPECT_EQ(f.fixtureForm->Edit1->text(), "Ｆ");
    QTest::mouseClick(f.fixtureForm->Button15, Qt::LeftButton);
    EXPECT_EQ(f.ws.registryTable.cell(reg::symbol, 1), "Ｆ");

    f.fixtureForm->show();
    QTest::mouseClick(f.fixtureForm->Edit1, Qt::LeftButton);
    QTest::keyClick(f.fixtureForm->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(f.fixtureForm->Edit1->text(), "Ｂ");
}

TEST(RegistrationForm, DoubleClickClearsAndEnterMovesOn) {
    Forms f;
    QApplication::setActiveWindow(f.fixtureForm.get());
    QTest::keyClicks(f.fixtureForm->Edit8, "90");
    QTest::mouseDClick(f.fixtureForm->Edit8, Qt::LeftButton);
    EXPECT_EQ(f.fixtureForm->Edit8->text(), "");
    EXPECT_EQ(f.ws.fixtureForm->text(Field::PowerFactor), "");

    f.fixtureForm->Edit9->setFocus();
    QTest::keyClick(f.fixtureForm->Edit9, Qt::Key_Return);
    EXPECT_TRUE(f.fixtureForm->Edit1->hasFocus());
    QTest::keyClick(f.fixtureForm->Edit1, Qt::Key_Return);
    EXPECT_TRUE(f.fixtureForm->ComboBox2->hasFocus());
    QTest::keyClick(f.fixtureForm->ComboBox2, Qt::Key_Return);
    EXPECT_TRUE(f.fixtureForm->Edit3->hasFocus());
}
