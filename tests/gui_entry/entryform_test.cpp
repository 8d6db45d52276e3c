// The load input form's window: keypad, registration and refusal, headless.
#include "entryform.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "entry/entryformmodel.h"
#include "entry/rowedit.h"
#include "model/columns.h"
#include "window/workspace.h"

namespace {

using namespace vantrel;

// Counts the beeps the form makes when it refuses a registration.
class BeepCounter : public UiHooks {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

class EntryFormWindow : public ::testing::Test {
protected:
    // Creates the application only if none exists yet; argc and argv are static so they outlive
    // it.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "gui_entry_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // The hooks are installed and the entry form model is made before the registry is filled. The
    // registry holds two lighting fixtures, L1 and L2, and one power fixture, M1, and
    // registryCount says how many of its rows are live. The window is built last, over the
    // finished workspace.
    EntryFormWindow() {
        ws.setUi(&ui);
        ws.makeEntryForm();
        ws.registryTable.setRow(
            1, {"1", "L1", "蛍光灯", "M", "メーカー", "12000", "40", "90", "60", "", "照明"});
        ws.registryTable.setRow(
            2, {"2", "L2", "ダウンライト", "M", "メーカー", "5000", "20", "95", "60", "", "照明"});
        ws.registryTable.setRow(
            3, {"3", "M1", "ポンプ", "M", "メーカー", "300000", "3700", "85", "70", "", "動力"});
        ws.registryCount = 3;
        ws.orderCaption = std::string(kOrderInput);
        form = std::make_unique<EntryForm>(ws);
    }

    // Opens the form on pickup row `row`, column `col`, as a double click does.
    void open(int row, int col) {
        ws.chosenRow[2] = row;
        ws.releaseCol[2] = col;
        mainwindow::openTakeoffRow(ws);  // prepares the model; the window is shown here
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void press(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            // Maps '.' to keypad 10, 'C' to keypad 11 and each digit to its own key, so "0.5.3"
            // clicks keys 0, 10, 5, 10, 3; keys must hold nothing else.
            const int at = *k == '.' ? 10 : *k == 'C' ? 11 : *k - '0';
            QTest::mouseClick(form->keypad[at], Qt::LeftButton);
        }
    }

    void pickSymbol(const QString& symbol) {
        // Fails the test when the symbol is not in the box's list.
        const int i = form->symbolBox->findText(symbol);
        ASSERT_GE(i, 0);
        form->symbolBox->setCurrentIndex(i);
    }

    BeepCounter ui;
    Workspace ws;
    std::unique_ptr<EntryForm> form;
};

TEST_F(EntryFormWindow, NewEntryTypedOnTheKeypadOnly) {
    open(1, 1);
    pickSymbol("L1");
    QTest::mouseClick(form->circuitNumberField, Qt::LeftButton);
    // Typing 101 on the keypad leaves R-S checked and the phase marker shown.
    press("101");
    EXPECT_EQ(form->circuitNumberField->text(), "101");
    EXPECT_TRUE(form->phaseRadios[entry::RS]->isChecked());
    EXPECT_TRUE(form->phaseMarker->isVisible());
    QTest::mouseClick(form->quantityField, Qt::LeftButton);
    press("0.5.3");  // the second point is refused
    EXPECT_EQ(form->quantityField->text(), "0.53");
    // C clears the field, so the quantity becomes 3, not 0.533.
    press("C3");
    // 440 V brings UVW with it; R-S and then 100 V are clicked to bring the entry back to single
    // phase.
    QTest::mouseClick(form->voltageRadios[entry::V440], Qt::LeftButton);
    EXPECT_TRUE(form->phaseRadios[entry::UVW]->isChecked());
    QTest::mouseClick(form->phaseRadios[entry::RS], Qt::LeftButton);
    QTest::mouseClick(form->voltageRadios[entry::V100], Qt::LeftButton);
    // A registration that is accepted hides the form and writes the new entry to take-off row 1.
    QTest::mouseClick(form->registerButton, Qt::LeftButton);

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    ASSERT_EQ(ws.takeoffCount, 1);
    const Table& t = ws.takeoff;
    EXPECT_EQ(t.cell(pk::symbol, 1), "L1");
    EXPECT_EQ(t.cell(pk::circuit_no, 1), "101");
    EXPECT_EQ(t.cell(pk::circuit_type, 1), "R-S相");
    EXPECT_EQ(t.cell(pk::voltage, 1), "100");
    EXPECT_EQ(t.cell(pk::quantity, 1), "3");
    EXPECT_EQ(t.cell(pk::total_va, 1), "133");
}

// A circuit number typed for a three-phase load, on the keypad or the keyboard, leaves UVW.
TEST_F(EntryFormWindow, ThreePhaseCircuitKeepsUvwWhileItsNumberIsTyped) {
    open(1, 3);
    QTest::mouseClick(form->phaseRadios[entry::UVW], Qt::LeftButton);
    // On the radio's mark: its short label leaves the middle of the button empty.
    QTest::mouseClick(form->loadTypeRadios[entry::kPowerRadio], Qt::LeftButton, {}, QPoint(6, 11));
    pickSymbol("M1");
    QTest::mouseClick(form->circuitNumberField, Qt::LeftButton);
    // Typing the number, first on the keypad and then on the keyboard, leaves the UVW phase as it
    // is.
    press("102");
    EXPECT_EQ(form->circuitNumberField->text(), "102");
    EXPECT_TRUE(form->phaseRadios[entry::UVW]->isChecked());
    QTest::mouseClick(form->circuitNumberField, Qt::LeftButton);
    QTest::keyClicks(form->circuitNumberField, "211");
    EXPECT_EQ(form->circuitNumberField->text(), "211");
    EXPECT_TRUE(form->phaseRadios[entry::UVW]->isChecked());
    QTest::mouseClick(form->quantityField, Qt::LeftButton);
    press("2");
    QTest::mouseClick(form->registerButton, Qt::LeftButton);
    ASSERT_EQ(ws.takeoffCount, 1);
    const Table& t = ws.takeoff;
    EXPECT_EQ(t.cell(pk::circuit_no, 1), "211");
    EXPECT_EQ(t.cell(pk::circuit_type, 1), "UVW相");
    EXPECT_EQ(t.cell(pk::voltage, 1), "200");
    EXPECT_EQ(t.cell(pk::load_type, 1), "動力設備");
    // Registering with the power radio writes 動力設備 as the load type, and UVW goes with 200 V.
    EXPECT_EQ(t.cell(pk::total_va, 1), "8706");
}

TEST_F(EntryFormWindow, EditOpensOnTheClickedColumnAndRewritesTheRow) {
    // takeoffCount of 1 makes row 1 an existing entry, so the form edits that row instead of
    // adding one.
    ws.takeoff.setRow(1, {"1", "1階", "玄関", "7", "R-S相", "照明", "100", "L-1", "L2"});
    ws.takeoff.setCell(pk::quantity, 1, "2");
    ws.takeoff.setCell(pk::entry_no, 1, "1");
    ws.takeoffCount = 1;
    open(1, 14);  // the fixture's data: opens on the quantity
    EXPECT_EQ(form->rowLabel->text(), "1");
    EXPECT_EQ(form->symbolBox->currentText(), "L2");
    EXPECT_EQ(form->quantityField->text(), "2");
    EXPECT_TRUE(form->quantityField->hasFocus());
    EXPECT_EQ(form->fieldMarker->y(), form->quantityField->y());
    // The double click clears the field, so the keypad gives 12 instead of appending to the old 2.
    QTest::mouseDClick(form->quantityField, Qt::LeftButton);
    EXPECT_EQ(form->quantityField->text(), "");
    press("12");
    QTest::mouseClick(form->registerButton, Qt::LeftButton);
    // The count stays at 1: the edit rewrites row 1, and place, which was not touched, is kept.
    EXPECT_EQ(ws.takeoffCount, 1);
    EXPECT_EQ(ws.takeoff.cell(pk::quantity, 1), "12");
    EXPECT_EQ(ws.takeoff.cell(pk::total_va, 1), "253");
    EXPECT_EQ(ws.takeoff.cell(pk::place, 1), "玄関");
}

TEST_F(EntryFormWindow, RegistrationWithoutSymbolIsRefused) {
    open(1, 3);
    QTest::mouseClick(form->circuitNumberField, Qt::LeftButton);
    press("3");
    QTest::mouseClick(form->quantityField, Qt::LeftButton);
    press("1");
    QTest::mouseClick(form->registerButton, Qt::LeftButton);
    // A refusal beeps once, leaves the form open with the field marker on the symbol box, and
    // writes no row.
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->fieldMarker->y(), form->symbolBox->y());
    EXPECT_EQ(form->LabelNotice->text(), QString::fromUtf8("記号を入力してください。"));
    EXPECT_TRUE(form->LabelNotice->isVisible());
    EXPECT_EQ(ws.takeoffCount, 0);
    EXPECT_EQ(ws.takeoff.storedRows(), 0);
    // Cancel closes the form and writes nothing.
    QTest::mouseClick(form->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ws.takeoffCount, 0);
}

// A symbol typed that has no fixture of the checked load type: the form says so in words that
// fit it, and stays open with nothing written.
TEST_F(EntryFormWindow, SymbolOfAnotherLoadTypeIsRefusedInWords) {
    // Lighting is the load type checked here, and M1 exists only as a power fixture.
    open(1, 3);
    QTest::keyClicks(form->symbolBox->lineEdit(), "M1");
    QTest::mouseClick(form->circuitNumberField, Qt::LeftButton);
    press("3");
    QTest::mouseClick(form->quantityField, Qt::LeftButton);
    press("1");
    QTest::mouseClick(form->registerButton, Qt::LeftButton);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->fieldMarker->y(), form->symbolBox->y());
    const QLabel* words = form->LabelNotice;
    EXPECT_EQ(words->text(), QString::fromUtf8("記号「M1」は照明の器具にありません。動力 で登録できます。"));
    EXPECT_TRUE(words->isVisible());
    // With word wrap, the label needs the height that fits its width; otherwise it needs its size
    // hint. Either way the notice must fit the label, and the label must fit inside the form.
    const QSize need =
        words->wordWrap() ? QSize(words->width(), words->heightForWidth(words->width())) : words->sizeHint();
    EXPECT_LE(need.width(), words->width());
    EXPECT_LE(need.height(), words->height());
    EXPECT_LE(words->geometry().bottom(), form->height());
    EXPECT_EQ(ws.takeoff.storedRows(), 0);
    // The load type offered registers it.
    QTest::mouseClick(form->loadTypeRadios[entry::kPowerRadio], Qt::LeftButton, {}, QPoint(6, 11));
    // M1 is typed again after switching the load type, and this time registration goes through.
    QTest::keyClicks(form->symbolBox->lineEdit(), "M1");
    QTest::mouseClick(form->registerButton, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ws.takeoff.cell(pk::fixture_name, 1), "ポンプ");
}

TEST_F(EntryFormWindow, CalendarDateChosenWithTheKeysFillsTheDateField) {
    // A fixed today makes the date field's starting text predictable.
    ws.entryForm->today = [] {
        return std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{1},
                                           std::chrono::day{31}};
    };
    open(1, pk::order_date);
    ASSERT_TRUE(form->calendarPanel->isVisible());
    EXPECT_EQ(form->orderDateField->text(), "2024/01/31");
    // The key goes to the calendar's focus proxy, the day grid, when it has one, and otherwise to
    // the calendar itself.
    QWidget* days = form->calendar->focusProxy() ? form->calendar->focusProxy() : form->calendar;
    // Left moves one day back; the field and the calendar label both follow, and the panel stays
    // open.
    QTest::keyClick(days, Qt::Key_Left);
    EXPECT_EQ(form->orderDateField->text(), "2024/01/30");
    EXPECT_EQ(form->calendarLabel->text(), "2024/01/30");
    EXPECT_TRUE(form->calendarPanel->isVisible());
}

// The form is usable by keyboard and assistive tools: Tab never reaches the hidden worker
// buttons, a radio toggled without a click changes the entry as a click does, and the Latin
// fields let the user switch the input method on.
TEST_F(EntryFormWindow, KeyboardAndAssistiveUse) {
    open(1, 3);
    // The worker buttons stay hidden and have NoFocus, so Tab never lands on them.
    for (const char* name : {"Button1", "Button26"}) {
        auto* worker = form->findChild<QPushButton*>(name);
        ASSERT_NE(worker, nullptr) << name;
        EXPECT_FALSE(worker->isVisible()) << name;
        EXPECT_EQ(worker->focusPolicy(), Qt::NoFocus) << name;
    }
    // The accessibility toggle action checks a radio without a mouse click, so the test sees
    // whether the model follows it as it follows a click.
    auto toggle = [](QAbstractButton* b) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr);
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(form->phaseRadios[entry::UVW]);
    EXPECT_TRUE(form->phaseRadios[entry::UVW]->isChecked());
    EXPECT_EQ(ws.entryForm->phase, entry::UVW);
    EXPECT_EQ(ws.entryForm->voltage, entry::V200) << "three phases go with 200 V, as on a click";
    EXPECT_TRUE(form->voltageRadios[entry::V200]->isChecked());
    toggle(form->loadTypeRadios[3]);
    EXPECT_EQ(ws.entryForm->loadType, 3);

    // The Latin fields keep the input method enabled, with Latin or digit hints.
    for (QLineEdit* latin : {form->circuitNumberField, form->quantityField, form->remoteField}) {
        EXPECT_TRUE(latin->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(latin->inputMethodHints() & (Qt::ImhPreferLatin | Qt::ImhDigitsOnly));
    }
}

// The calendar names the weekdays in Japanese under any system locale.
TEST_F(EntryFormWindow, CalendarWeekdaysAreJapanese) {
    // The system locale is saved, set to US English only while the form is built, and restored at
    // once so later tests are not affected. In Qt, day 7 is Sunday and day 1 is Monday.
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EntryForm english(ws);
    QLocale::setDefault(system);
    EXPECT_EQ(english.calendar->locale().dayName(7, QLocale::ShortFormat), QString::fromUtf8("日"));
    EXPECT_EQ(english.calendar->locale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("月"));
}

}  // namespace
