// The main window built headless: captions, menus, and a few commands through real clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "mainwindow.h"
#include "model/columns.h"
#include "output/clipboard.h"
#include "registry/fixtureformmodel.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

// Builds the one QApplication for the binary on the first call; argc and argv stay static because
// QApplication keeps referring to them.
QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_main_tests";
    static char* argv[] = {name, nullptr};
    // The lambda runs once, as the static's initialiser, so the font below is set before any
    // window of any test is built.
    static QApplication* a = [] {
        auto* created = new QApplication(argc, argv);
        QFont font("Noto Sans CJK JP");
        font.setPixelSize(13);
        QApplication::setFont(font);
        return created;
    }();
    return *a;
}

// Answers every question Yes and keeps messages, so no dialog blocks a test.
struct QuietHooks : vantrel::UiHooks {
    // tablesChanged dereferences this, so the fixture must set it before any table change is
    // reported.
    MainWindow* form = nullptr;
    std::vector<std::string> messages, questions;
    // Returned by confirm. Tests set it to false to decline a question, as
    // ClosingAsksOnlyWithUnsavedChanges does.
    bool answer = true;
    bool confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void message(const std::string& text) override { messages.push_back(text); }
    // Refreshes the window first, then runs the test's optional callback, so the callback sees the
    // window already updated.
    void tablesChanged() override {
        form->refresh();
        if (onTablesChanged) onTablesChanged();
    }
    // Optional callbacks a test sets to observe the moment of a table change or a fixture form
    // opening. When empty, the hooks do nothing extra.
    std::function<void()> onTablesChanged;
    std::function<void()> onFixtureForm;
    void showFixtureForm() override {
        if (onFixtureForm) onFixtureForm();
    }
};

class MainWindow : public vantrel::testing::MainWindowTest<QuietHooks> {
protected:
    // Only builds and shows the window. Each test loads what it needs through load, and some load
    // nothing at all.
    void SetUp() override {
        app();
        makeWindow();
        form->show();
    }
    void load(const std::string& project) {
        // On failure, the last message the hooks received is printed with the assertion to explain
        // why loading failed.
        ASSERT_TRUE(
            vantrel::mainwindow::FormActivate(ws, std::string(VANTREL_SOURCE_DIR) + "/build/vantrel", project,
                                              std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"))
            << (hooks.messages.empty() ? "" : hooks.messages.back());
    }
    // Looks a widget up by object name. A missing one records a failure naming it, but the null
    // result is still returned.
    template <class T>
    T* child(const char* name) {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString caption(const char* name) { return child<QPushButton>(name)->text(); }
    // A left click on table row `row` (1 = first data row) of a grid.
    void clickRow(const char* grid, int row) {
        // Clicks 10 pixels into the row's top and 5 pixels into column 1, with row 1 at view row
        // 0.
        auto* g = child<QTableView>(grid);
        const QPoint at(g->columnViewportPosition(1) + 5, g->rowViewportPosition(row - 1) + 10);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
};

// Separators become "-", so a whole menu, order included, can be compared as one joined string.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
}

TEST_F(MainWindow, BuildsWithEveryCaptionAndMenuItem) {
    EXPECT_EQ(form->windowTitle(), "無題[*] — Vantrel");
    const std::pair<const char*, const char*> buttons[] = {{"Button1", "器具登録"},
                                                           {"Button4", "拾出表(自動表示中)"},
                                                           {"Button7", "負荷別集計"},
                                                           {"Button22", "場所別集計"},
                                                           {"Button12", "盤負荷リスト"},
                                                           {"Button16", "盤回路(容量確認)"},
                                                           {"Button9", "エクセル変換"},
                                                           {"Button39", "UP"},
                                                           {"Button37", "入力"},
                                                           {"Button40", "DN"},
                                                           {"Button34", "基準設定保存"},
                                                           {"Button30", "↑"},
                                                           {"Button31", "↓"}};
    // Streams the object name so that a failure says which button has the wrong caption.
    for (const auto& [name, text] : buttons) EXPECT_EQ(caption(name), QString::fromUtf8(text)) << name;
    EXPECT_EQ(child<QCheckBox>("CheckBox1")->text(), QString::fromUtf8("全てのデーターを表示"));
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentText(), QString::fromUtf8("負荷種別"));
    EXPECT_EQ(child<QComboBox>("ComboBox2")->currentText(), QString::fromUtf8("区分"));
    EXPECT_FALSE(child<QComboBox>("ComboBox1")->isEnabled());

    QMenu* file = child<QMenu>("N1");
    EXPECT_EQ(file->title(), QString::fromUtf8("ファイル"));
    // The full order of the file menu, separators included.
    EXPECT_EQ(
        menuTexts(file).join("|"),
        QString::fromUtf8("開く|最近使ったファイル|-|上書き保存|名前を付けて保存|-|エクセル変換|-|印刷...|"
                          "PDF出力...|盤ごとに改ページ|-|閉じる"));
    EXPECT_EQ(menuTexts(child<QMenu>("PopupMenu1")).join("|"),
              QString::fromUtf8("クリップボードへコピー(範囲)|クリップボードへコピー(全部)|-|Topを表示|-|"
                                "最終行を表示|-|　　↑上に移動|-|次に選択した行に挿入|-|　　↓下に移動|-|"
                                "　　　　削除|　　　　全削除"));
    EXPECT_EQ(menuTexts(child<QMenu>("PopupMenu2")).join("|"),
              QString::fromUtf8("クリップボードへコピー(範囲)|クリップボードへコピー(全部)|-|Topを表示|-|"
                                "最終行を表示"));
}

// After loading, the caption shows place order. Two clicks step through input order and back to
// the automatic caption the window was built with.
TEST_F(MainWindow, Button4CyclesTheOrderCaption) {
    load({});
    EXPECT_EQ(caption("Button4"), QString::fromUtf8("拾出表(場所順表示中)"));
    click("Button4");
    EXPECT_EQ(caption("Button4"), QString::fromUtf8("拾出表(入力順表示中)"));
    click("Button4");
    EXPECT_EQ(caption("Button4"), QString::fromUtf8("拾出表(自動表示中)"));
}

// Button1 toggles the registry view. It shows Panel2 and StringGrid1 and turns its own caption to
// 閉じる, and a second click restores the take-off grid and the first state.
TEST_F(MainWindow, RegistryViewShowsTheRegistryBar) {
    load({});
    auto* bar = child<QWidget>("Panel2");
    EXPECT_FALSE(bar->isVisible());
    click("Button1");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(caption("Button1"), QString::fromUtf8("閉じる"));
    EXPECT_TRUE(child<QTableView>("StringGrid1")->isVisible());
    EXPECT_FALSE(child<QTableView>("StringGrid2")->isVisible());
    click("Button1");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(child<QTableView>("StringGrid2")->isVisible());
}

TEST_F(MainWindow, SummaryViewEnablesFiltersAndShowsItsTableOverThePickupTable) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    // Button7 enables the filter box, shows StringGrid3 together with StringGrid2, and hides
    // GroupBox1.
    click("Button7");
    auto* filter = child<QComboBox>("ComboBox1");
    EXPECT_TRUE(filter->isEnabled());
    // The summary replaced the placeholder by "全表示"; the box shows what the step left.
    EXPECT_EQ(filter->currentText(), QString::fromUtf8("全表示"));
    EXPECT_TRUE(child<QTableView>("StringGrid3")->isVisible());
    EXPECT_TRUE(child<QTableView>("StringGrid2")->isVisible());
    EXPECT_FALSE(child<QWidget>("GroupBox1")->isVisible());
}

// Presses and releases go through the core's selection rules; the right button opens the
// table's menu with its row items enabled once a row is chosen, the move items only in input
// order.
TEST_F(MainWindow, MouseOnThePickupTable) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    auto* grid = child<QTableView>("StringGrid2");
    QWidget* cells = grid->viewport();
    const int placeX = grid->columnViewportPosition(2) + 10;
    const QPoint row3(placeX, grid->rowViewportPosition(2) + 10);
    auto* menu = child<QMenu>("PopupMenu1");
    auto* moveUp = child<QAction>("N8");
    auto* remove = child<QAction>("N7");

    // Before a row is chosen the menu has no row to act on.
    QTest::mouseClick(cells, Qt::RightButton, {}, row3);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(moveUp->isEnabled());
    menu->hide();

    // While the left button is down, the place column is widened to 350 and the press row is
    // recorded as 3.
    QTest::mousePress(cells, Qt::LeftButton, {}, row3);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 350);
    EXPECT_EQ(ws.pressRow[2], 3);
    // The release sets the column back to 98 and only then makes row 3 both chosen and
    // highlighted.
    QTest::mouseRelease(cells, Qt::LeftButton, {}, row3);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 98);
    EXPECT_EQ(ws.chosenRow[2], 3);
    EXPECT_EQ(ws.highlightRow[2], 3);

    for (bool inputOrder : {true, false}) {
        // The first pass expects input order after loading the sample, and the Button4 click
        // ending each pass switches order, so the second pass checks that the move items N8 and
        // NoNo1 are disabled.
        ASSERT_EQ(ws.orderCaption == vantrel::kOrderInput, inputOrder);
        QTest::mouseClick(cells, Qt::RightButton, {}, row3);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(remove->isEnabled());
        EXPECT_EQ(moveUp->isEnabled(), inputOrder);
        EXPECT_EQ(child<QAction>("NoNo1")->isEnabled(), inputOrder);
        menu->hide();
        EXPECT_EQ(ws.chosenRow[2], 3) << "the right button leaves the current row";
        click("Button4");  // input order → automatic order
    }
}

// In the registry view a click picks the fixture and a double click opens it in the
// registration form; "入力" opens the row after the used ones.
TEST_F(MainWindow, RegistryRowsOpenInTheRegistrationForm) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    click("Button1");
    auto* grid = child<QTableView>("StringGrid1");
    const QPoint row2(grid->columnViewportPosition(1) + 5, grid->rowViewportPosition(1) + 10);
    std::vector<std::string> opened;
    // Records, each time the fixture form would be shown, the row being edited and its symbol
    // field, joined by a bar.
    hooks.onFixtureForm = [&] {
        opened.push_back(ws.fixtureForm->editedRow + "|" +
                         ws.fixtureForm->text(vantrel::registry::Field::Symbol));
    };

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row2);
    EXPECT_EQ(ws.chosenRow[1], 2);
    // The double click opens row 2. Button37 then opens the row after the last used one, which
    // makes the second record.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row2);
    click("Button37");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "2|" + ws.registryTable.cell(vantrel::reg::symbol, 2));
    // Takes the text before the bar, which is the edited row. For example, with 40 fixtures
    // registered it must read "41".
    EXPECT_EQ(opened[1].substr(0, opened[1].find('|')), std::to_string(ws.registryCount + 1));
}

// Choosing an item re-runs the marked view with it; typing only changes the text.
TEST_F(MainWindow, ChoosingAFilterItemRunsThePanelLoadListAgain) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    click("Button12");
    const int all = ws.panelCount;
    auto* filter = child<QComboBox>("ComboBox1");
    ASSERT_TRUE(filter->isEnabled());
    // Typing into the line edit only updates typeFilter.text; the panel list keeps all its rows.
    filter->lineEdit()->setText(QString::fromUtf8("照明"));
    EXPECT_EQ(ws.typeFilter.text, "照明");
    EXPECT_EQ(ws.panelCount, all);
    // Emitting activated directly stands for the user choosing the item. Only this reruns the
    // list, so the count falls below all and the box keeps 照明.
    emit filter->activated(filter->findText(QString::fromUtf8("照明")));
    EXPECT_LT(ws.panelCount, all);
    EXPECT_EQ(filter->currentText(), QString::fromUtf8("照明"));
}

TEST_F(MainWindow, CopyItemsPutTheTextOnTheClipboard) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    // N25 copies the whole take-off, exactly as N23Text(ws, true) renders it.
    child<QAction>("N25")->trigger();
    const std::string all = vantrel::N23Text(ws, true);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), all);
    click("Button7");
    // After Button7, N24 copies the summary text given by N21Text(ws, true).
    child<QAction>("N24")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), vantrel::N21Text(ws, true));
}

TEST_F(MainWindow, ShowAllDataShowsThePriceColumns) {
    load({});
    auto* grid = child<QTableView>("StringGrid2");
    auto* box = child<QCheckBox>("CheckBox1");
    ASSERT_FALSE(box->isChecked());
    // Column 19 stays hidden until CheckBox1 is ticked, then appears at width 100, and unticking
    // hides it again.
    EXPECT_TRUE(grid->isColumnHidden(19));
    box->click();
    EXPECT_TRUE(ws.showAllColumns);
    EXPECT_FALSE(grid->isColumnHidden(19));
    EXPECT_EQ(grid->columnWidth(19), 100);
    box->click();
    EXPECT_TRUE(grid->isColumnHidden(19));
}

TEST_F(MainWindow, ProgressPanelCoversTheWindowWhileShown) {
    auto* panel = child<QWidget>("Panel8");
    EXPECT_FALSE(panel->isVisible());
    // progress reads ws.progressVisible on each call, so the flag is set before the call that must
    // show the panel. Once shown, the panel covers the whole central widget.
    ws.progressVisible = true;
    form->progress(5, 24);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), form->centralWidget()->rect());
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 5);
    ws.progressVisible = false;
    form->progress(0, 24);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MainWindow, CancelButtonStopsTheExportUntilTheNextOne) {
    ws.progressVisible = true;
    form->progress(0, 24);
    // exportRows returns true to go on. After Cancel it returns false, and ProgressBar2 still
    // shows the row value passed, 4096.
    EXPECT_TRUE(form->exportRows(1, 0, 5000));
    child<QPushButton>("ButtonCancelExport")->click();
    EXPECT_FALSE(form->exportRows(1, 4096, 5000));
    EXPECT_EQ(child<QProgressBar>("ProgressBar2")->value(), 4096);
    // A fresh progress call clears the cancel, so the next export goes on again.
    form->progress(0, 24);  // the next export starts afresh
    EXPECT_TRUE(form->exportRows(1, 0, 5000));
    // close is refused while the progress panel is up. The flag is cleared and progress called
    // again at the end, so the window can close after the test.
    EXPECT_FALSE(form->close());  // not while the export runs
    EXPECT_TRUE(form->isVisible());
    ws.progressVisible = false;
    form->progress(0, 24);
}

TEST_F(MainWindow, ClosingAsksOnlyWithUnsavedChanges) {
    // With confirm answering No and unsaved changes, close is refused and the window stays. With
    // no changes, it closes.
    hooks.answer = false;
    ws.modified = true;
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ws.modified = false;
    EXPECT_TRUE(form->close());
}

// Answers the modal dialogs of a command as a user would: a message box with Yes (or OK),
// a file dialog with Cancel.
class DialogAnswerer : public QObject {
public:
    DialogAnswerer() {
        // Polls every 20 ms for the active modal widget. Triggering a command blocks inside the
        // dialog's own event loop, and that loop still runs this timer. Message boxes get Yes
        // where they have it, otherwise accept; file dialogs are rejected.
        QObject::connect(&timer_, &QTimer::timeout, this, [] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->reject();
            }
        });
        timer_.start(20);
    }

private:
    // Destroyed with the answerer, which stops the polling once the enclosing scope ends.
    QTimer timer_;
};

// "保存" (cancelled in its dialog) and "エクセル変換" from the registry view close the registry
// view, so that the next row command acts on the take-off the user sees.
TEST_F(MainWindow, SaveAndExportFromTheRegistryViewLeaveRowCommandsOnTheTakeOff) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    // N3 and N13 each get a pass: open the registry view, choose row 3 there, run the command with
    // dialogs answered, then check that the take-off view is back.
    for (const char* command : {"N3", "N13"}) {
        SCOPED_TRACE(command);
        click("Button1");
        clickRow("StringGrid1", 3);
        ASSERT_EQ(ws.chosenRow[1], 3);
        {
            // The braces limit the answerer to the command, so it answers no dialog raised later
            // in the pass.
            DialogAnswerer user;
            child<QAction>(command)->trigger();
        }
        EXPECT_EQ(caption("Button1"), QString::fromUtf8("器具登録"));
        EXPECT_FALSE(child<QWidget>("Panel2")->isVisible());
        EXPECT_FALSE(child<QTableView>("StringGrid1")->isVisible());
        ASSERT_TRUE(child<QTableView>("StringGrid2")->isVisible());

        // Deleting take-off row 3 afterwards must ask about row 3, lower only the take-off count
        // and leave the registry count as it was.
        const int fixtures = ws.registryCount, entries = ws.takeoffCount;
        clickRow("StringGrid2", 3);
        hooks.questions.clear();
        child<QAction>("N7")->trigger();
        EXPECT_EQ(hooks.questions, std::vector<std::string>{"3行目を削除しますか？"});
        EXPECT_EQ(ws.registryCount, fixtures);
        EXPECT_EQ(ws.takeoffCount, entries - 1);
    }
}

// The keys move the selection, and the row commands follow the row shown selected.
TEST_F(MainWindow, RowCommandsFollowTheRowSelectedWithTheKeys) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    hooks.questions.clear();
    hooks.messages.clear();
    // With nothing chosen, N7 only reports that no row is selected and asks nothing.
    child<QAction>("N7")->trigger();  // before any click: no row, and no question about the header
    EXPECT_TRUE(hooks.questions.empty());
    EXPECT_EQ(hooks.messages, std::vector<std::string>{"削除する行が選択されていません。"});
    const int entries = ws.takeoffCount;
    EXPECT_EQ(ws.takeoffCount, entries);

    auto* grid = child<QTableView>("StringGrid2");
    clickRow("StringGrid2", 3);
    // Two Down presses move the selection from row 3 to row 5 without a click, so N9 and N7 both
    // act on row 5.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    const std::string fifth =
        ws.takeoff.cell(vantrel::pk::place, 5) + ws.takeoff.cell(vantrel::pk::symbol, 5);
    child<QAction>("N9")->trigger();
    // N9 moved row 5's place and symbol to row 6, and the later delete question still names row 5.
    EXPECT_EQ(ws.takeoff.cell(vantrel::pk::place, 6) + ws.takeoff.cell(vantrel::pk::symbol, 6), fifth);
    hooks.questions.clear();
    child<QAction>("N7")->trigger();
    EXPECT_EQ(hooks.questions, std::vector<std::string>{"5行目を削除しますか？"});
}

// On a narrow window the top bar scrolls, so every top button stays reachable, and the
// panel views keep their warnings column.
TEST_F(MainWindow, NarrowWindowKeepsTopButtonsAndWarningsReachable) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    // At 1000 by 700 the top bar needs its horizontal scroll bar. Scrolled to the end, Button9 and
    // CheckBox1 must lie fully inside the viewport.
    form->resize(1000, 700);
    QApplication::processEvents();
    auto* area = child<QScrollArea>("TopBarArea");
    QScrollBar* bar = area->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    for (const char* name : {"Button9", "CheckBox1"}) {
        auto* w = child<QWidget>(name);
        const QRect shown(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << name;
    }
    auto* grid = child<QTableView>("StringGrid4");
    // The tables start where the bar ends, overlapping its last two pixels as at full width.
    EXPECT_EQ(grid->y(), area->geometry().bottom() - 1);

    // In the Button16 view, column 16 of StringGrid4 is shown at least kRemarksMinWidth wide, even
    // on the narrow window.
    click("Button16");
    EXPECT_FALSE(grid->isColumnHidden(16));
    EXPECT_GE(grid->columnWidth(16), vantrel::Workspace::kRemarksMinWidth);
}

// "全てのデーターを表示" follows its tick however it changes, by click, key or assistive tool.
TEST_F(MainWindow, ShowAllDataFollowsTheTickWithoutAClick) {
    load({});
    auto* box = child<QCheckBox>("CheckBox1");
    ASSERT_FALSE(box->isChecked());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(a, nullptr);
    // Toggled through the accessibility interface rather than by a click. setChecked(false) below
    // also hides column 19, so the column follows the tick state itself.
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(ws.showAllColumns);
    EXPECT_FALSE(child<QTableView>("StringGrid2")->isColumnHidden(19));
    box->setChecked(false);
    EXPECT_FALSE(ws.showAllColumns);
    EXPECT_TRUE(child<QTableView>("StringGrid2")->isColumnHidden(19));
}

// A double click on the place column opens the form, which takes the button's release: the
// column widened by the press is set back all the same.
TEST_F(MainWindow, DoubleClickLeavesNoColumnWidened) {
    load(std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt");
    auto* grid = child<QTableView>("StringGrid2");
    QWidget* cells = grid->viewport();
    const QPoint at(grid->columnViewportPosition(2) + 10, grid->rowViewportPosition(2) + 10);
    QTest::mouseClick(cells, Qt::LeftButton, {}, at);
    // A raw double-click event with no release after it, as when the opened form takes the
    // release. The section and the stored column width of the place column must both be back at
    // 98.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, cells->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(cells, &dbl);  // no release follows: the form took it
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 98);
    EXPECT_EQ(ws.look(2).colWidths[vantrel::pk::place], 98);
}

// The window is on screen, saying that it reads, while a project is read at start-up.
TEST_F(MainWindow, StartUpReadsWithTheWindowShownBusy) {
    bool busyWhileReading = false;
    // Samples, at the moment the loaded tables are reported during startUp, whether the window and
    // LabelBusy are both visible.
    hooks.onTablesChanged = [&] {
        busyWhileReading = form->isVisible() && child<QWidget>("LabelBusy")->isVisible();
    };
    form->startUp(std::string(VANTREL_SOURCE_DIR) + "/build/vantrel",
                  std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt",
                  std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr");
    // Cleared before the checks so that later refreshes do not overwrite the sample. Afterwards
    // LabelBusy is hidden and more than 20 take-off rows are loaded.
    hooks.onTablesChanged = nullptr;
    EXPECT_TRUE(busyWhileReading);
    EXPECT_FALSE(child<QWidget>("LabelBusy")->isVisible());
    EXPECT_GT(ws.takeoffCount, 20);
}

}  // namespace
