/*
 * Builds the main window over a shared workspace and routes user actions into the workspace's
 * commands. The constructor builds five grid views, the coloured panels and buttons, the menus and
 * a check dock, then sizes the window. Most button, menu and grid actions go through run(): it
 * copies each visible table's top row into the workspace, records the command as one step with
 * recordStep, shows any std::exception in a message box, and then refreshes. refreshControls and
 * refreshTables copy workspace state into the widgets. While they run, refreshing_ is set so that
 * signals raised by that copying do not write back or start commands. During an export, progress
 * and exportRows update the progress panel, pump the event loop and report whether the user
 * cancelled.
 */
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include "checkview.h"
#include "entry/rowedit.h"
#include "exportflow.h"
#include "gridmodels.h"
#include "gridview.h"
#include "output/clipboard.h"
#include "registry/refresh.h"
#include "window/edithistory.h"
#include "window/navigation.h"
#include "window/summaryclicks.h"
#include "window/views.h"

using namespace vantrel;

namespace {

// Used as the window title and as the title of every message and confirmation box.
const char* const kTitle = "Vantrel(Ver1.20)";
// Y of the tables and side bar when the top bar has no scroll bar; layoutClient adds the scroll
// bar's height to this.
constexpr int kTableTop = 36;
// X where the grids begin, just right of the 50-pixel red side bar, which sits at x = -1; the
// progress widgets are placed 200 pixels further right, at x = 250.
constexpr int kTableLeft = 50;

// The background colour is set through the palette's Window role, and autoFillBackground makes Qt
// paint it. A null parent is allowed, as for Panel1, which the scroll area adopts.
QFrame* colourPanel(QWidget* parent, const char* name, QColor colour, QRect geometry) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, colour);
    p->setPalette(pal);
    p->setGeometry(geometry);
    return p;
}

// With NoFocus, clicking the button leaves keyboard focus on whatever widget had it.
QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The combo is editable, but NoInsert keeps typed text out of the list, so the items come only
// from the workspace through setItems.
QComboBox* filterCombo(QWidget* parent, const char* name, QRect geometry) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(geometry);
    QPalette pal = c->palette();
    pal.setColor(QPalette::Base, QColor(255, 251, 240));  // cream
    c->setPalette(pal);
    return c;
}

QAction* menuItem(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
}

// The list is rebuilt only when its texts differ from the workspace's items, so an unchanged list
// keeps its state. The edit text and the enabled state are always re-applied. It is called only
// from refreshControls, where refreshing_ stops the edit-text handler from copying the text that
// clear() empties back into the workspace.
void setItems(QComboBox* combo, const Combo& state) {
    QStringList items;
    for (const auto& i : state.items) items << QString::fromStdString(i);
    QStringList current;
    for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
    if (items != current) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setEditText(QString::fromStdString(state.text));
    combo->setEnabled(state.enabled);
}

}  // namespace

TForm1::TForm1(Workspace& ws, QWidget* parent) : QMainWindow(parent), ws_(ws) {
    setObjectName("Form1");
    setWindowTitle(kTitle);
    // Lets the workspace reach this window for its callbacks; the destructor sets it back to null.
    ws_.setUi(this);
    // Runs the core's creation step on the workspace before any widget exists.
    mainwindow::FormCreate(ws_);

    client_ = new QWidget(this);
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));  // sky blue
    client_->setPalette(pal);
    setCentralWidget(client_);

    // All widgets are built before the event filter is installed and before layoutClient first
    // runs, because the layout reads every panel, grid and button.
    buildTables();
    buildSideBar();
    buildTopBar();
    buildRegistryBar();
    buildProgressPanel();
    buildMenus();
    buildCheckDock();
    // A notice covering the whole client area, shown only by setBusy while a project is being
    // read.
    busy_ = new QLabel(QString::fromUtf8("読み込み中…"), client_);
    busy_->setObjectName("LabelBusy");
    busy_->setAlignment(Qt::AlignCenter);
    busy_->setStyleSheet("background: rgb(255, 251, 240); color: rgb(0, 128, 0); font-size: 32px;");
    busy_->hide();
    // Each resize of the client area re-runs layoutClient through eventFilter.
    client_->installEventFilter(this);

    // Client area 1562 × 680, narrower on a small screen; centred.
    QScreen* screen = QGuiApplication::primaryScreen();
    // If there is no primary screen, a 1920 × 1080 area is assumed.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The width of the window frame, passed on so that startClientWidth can fit the window to the
    // available width.
    const int frame = frameGeometry().width() - geometry().width();
    const int clientWidth = startClientWidth(avail.width(), frame);
    // The menu bar's height is added so that the client area itself gets the 680 pixels.
    resize(clientWidth, 680 + menuBar()->sizeHint().height());
    move(avail.center() - rect().center());
    layoutClient();
    // A full refresh, models included, so the first paint shows the workspace's state.
    refresh();
}

TForm1::~TForm1() { ws_.setUi(nullptr); }

// These dialogs are shown modally by showFixtureForm and showEntryForm; while either is null, its
// show call does nothing.
void TForm1::setForms(QDialog* fixtureForm, QDialog* entryForm) {
    form2_ = fixtureForm;
    form4_ = entryForm;
}

void TForm1::buildTopBar() {
    // The top bar scrolls sideways when the window is narrower than its buttons.
    topBarArea_ = new QScrollArea(client_);
    topBarArea_->setObjectName("TopBarArea");
    topBarArea_->setFrameShape(QFrame::NoFrame);
    topBarArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    topBarArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    topBarArea_->setFocusPolicy(Qt::NoFocus);
    // The area runs from x = -1 and, in layoutClient, is w + 3 wide, so its edges fall just
    // outside the client area.
    topBarArea_->setGeometry(-1, 0, 1565, 38);
    // Created without a parent because setWidget makes the scroll area its owner.
    Panel1 = colourPanel(nullptr, "Panel1", Qt::black, QRect(0, 0, 1565, 38));
    topBarArea_->setWidget(Panel1);
    // The yellow marker panel. refreshControls moves it to the marked button's x and width; at 32
    // pixels high against the buttons' 26, a 3-pixel yellow border shows around that button.
    Panel3 = colourPanel(Panel1, "Panel3", Qt::yellow, QRect(100, 3, 172, 32));
    colourPanel(Panel1, "Panel4", QColor(128, 0, 0), QRect(5, 3, 89, 32));
    colourPanel(Panel1, "Panel5", QColor(0, 0, 255), QRect(100, 4, 172, 30));
    colourPanel(Panel1, "Panel9", QColor(0, 128, 0), QRect(942, 4, 125, 30));
    colourPanel(Panel1, "Panel7", QColor(128, 128, 128), QRect(934, 0, 1, 37));
    // The coloured frames were created after Panel3, so without this raise they would cover it;
    // the buttons created next still lie above it.
    Panel3->raise();  // the marker lies over the frames, under the buttons
    Button1 = button(Panel1, "Button1", "器具登録", QRect(4, 6, 90, 26));
    Button4 = button(Panel1, "Button4", "拾出表(自動表示中)", QRect(100, 6, 172, 26));
    ComboBox2 = filterCombo(Panel1, "ComboBox2", QRect(278, 7, 56, 24));
    ComboBox1 = filterCombo(Panel1, "ComboBox1", QRect(336, 7, 143, 24));
    Button7 = button(Panel1, "Button7", "負荷別集計", QRect(480, 6, 100, 26));
    Button22 = button(Panel1, "Button22", "場所別集計", QRect(580, 6, 100, 26));
    Button12 = button(Panel1, "Button12", "盤負荷リスト", QRect(693, 6, 100, 26));
    Button16 = button(Panel1, "Button16", "盤回路(容量確認)", QRect(793, 6, 136, 26));
    Button9 = button(Panel1, "Button9", "エクセル変換", QRect(946, 6, 117, 26));
    // A plain panel in the default window colour that holds the check box; refreshControls shows
    // or hides it from optionsGroupVisible.
    GroupBox1 = colourPanel(Panel1, "GroupBox1", QApplication::palette().color(QPalette::Window),
                            QRect(1072, 4, 190, 30));
    CheckBox1 = new QCheckBox(QString::fromUtf8("全てのデーターを表示"), GroupBox1);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(8, 3, 178, 24);
    CheckBox1->setFocusPolicy(Qt::NoFocus);

    connect(Button1, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::toggleRegistryView(ws_); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { run([this] { mainwindow::showTakeoff(ws_); }); });
    connect(Button7, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showTypeSummary(ws_); }); });
    connect(Button22, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showPlaceSummary(ws_); }); });
    connect(Button12, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showPanelList(ws_); }); });
    connect(Button16, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showCircuitCheck(ws_); }); });
    // Not wrapped in run, because exportWorkbook records its own step and refreshes fully
    // afterwards.
    connect(Button9, &QPushButton::clicked, this, &TForm1::exportWorkbook);
    // Choosing an item re-runs the marked view; typing only changes the text the steps read.
    auto wireFilter = [this](QComboBox* box, Combo& state) {
        // The text of the chosen item is stored in the workspace's filter state before the view is
        // re-run, so the step reads that item's text.
        connect(box, &QComboBox::activated, this, [this, box, &state](int index) {
            state.text = box->itemText(index).toStdString();
            run([this] { filterChosen(ws_); });
        });
        connect(box, &QComboBox::editTextChanged, this, [this, &state](const QString& text) {
            // While refreshing, setItems' clear() and setEditText also raise this signal; without
            // the guard, clear() would empty the stored text that setItems is about to restore.
            if (!refreshing_) state.text = text.toStdString();
        });
    };
    wireFilter(ComboBox1, ws_.typeFilter);
    wireFilter(ComboBox2, ws_.divisionFilter);
    // Any change of the tick counts, by mouse, keyboard or an assistive tool.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool checked) {
        // setChecked in refreshControls also raises toggled; the guard keeps that from running a
        // command.
        if (refreshing_) return;
        // false: the models are not reset; refreshTables only re-applies the controls and the
        // rows.
        run(
            [this, checked] {
                ws_.showAllColumns = checked;
                mainwindow::toggleAllColumns(ws_);
            },
            false);
    });
}

void TForm1::buildSideBar() {
    // The red side bar; layoutClient replaces its height and the three buttons' geometry with
    // values from sideBarLayout.
    Panel11 = colourPanel(client_, "Panel11", Qt::red, QRect(-1, kTableTop, 50, 641));
    QFont bold = font();
    bold.setBold(true);
    Button39 = button(Panel11, "Button39", "UP", QRect(4, 2, 43, 100));
    Button37 = button(Panel11, "Button37", "入力", QRect(4, 104, 43, 100));
    Button40 = button(Panel11, "Button40", "DN", QRect(4, 206, 43, 100));
    for (auto* b : {Button39, Button37, Button40}) b->setFont(bold);
    connect(Button39, &QPushButton::clicked, this, [this] { run([this] { mainwindow::pageUp(ws_); }); });
    connect(Button40, &QPushButton::clicked, this, [this] { run([this] { mainwindow::pageDown(ws_); }); });
    // refreshControls enables this button only when the workspace's inputEnabled is set.
    connect(Button37, &QPushButton::clicked, this, [this] { run([this] { mainwindow::inputNewRow(ws_); }); });
}

void TForm1::buildRegistryBar() {
    // The registry bar over the tables' top edge. Its width follows the table width, and it is
    // visible only while registryBarVisible is set.
    Panel2 = colourPanel(client_, "Panel2", QColor(0, 101, 202), QRect(100, 2, 1512, 33));
    auto* label = new QLabel(QString::fromUtf8("器具登録画面"), Panel2);
    label->setObjectName("Label1");
    QFont f = font();
    f.setFamilies({QString::fromUtf8("ＭＳ 明朝"), "Noto Serif CJK JP", "Noto Sans CJK JP"});
    f.setPixelSize(19);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(pal);
    label->setGeometry(16, 3, 150, 27);
    // A red frame 2 pixels wider than Button34 on each side, placed behind the button.
    colourPanel(Panel2, "Panel10", Qt::red, QRect(196, 1, 124, 31));
    Button34 = button(Panel2, "Button34", "基準設定保存", QRect(198, 4, 120, 25));
    Button30 = button(Panel2, "Button30", "↑", QRect(340, 4, 44, 25));
    Button31 = button(Panel2, "Button31", "↓", QRect(388, 4, 44, 25));
    connect(Button34, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::saveStandardRegistry(ws_); }, false); });
    connect(Button30, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::moveRegistryRowUp(ws_); }); });
    connect(Button31, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::moveRegistryRowDown(ws_); }); });
}

void TForm1::buildTables() {
    // Slot 0 is empty so that table numbers 1 to 5 index models and grids_ directly; each summary
    // model is given its own table number.
    GridModel* models[6] = {nullptr,
                            new RegistryModel(ws_, this),
                            new PickupModel(ws_, this),
                            new SummaryModel(ws_, 3, this),
                            new SummaryModel(ws_, 4, this),
                            new SummaryModel(ws_, 5, this)};
    for (int n = 1; n <= 5; ++n) {
        auto* v = new GridView(models[n], client_);
        v->setObjectName(QString("StringGrid%1").arg(n));
        grids_[n] = v;
        connect(v, &GridView::pressed, this,
                [this, n](MouseButton b, int col, int row) { gridPressed(n, b, col, row); });
        connect(v, &GridView::released, this,
                [this, n](MouseButton b, int col, int row, QPoint at) { gridReleased(n, b, col, row, at); });
        connect(v, &GridView::cellDoubleClicked, this, [this, n] { gridDoubleClicked(n); });
        connect(v, &GridView::currentTableRowChanged, this, [this, n, v](int row) {
            // The current row is handed to the workspace at once, which is why syncFromViews
            // copies only the top row; the viewport repaint redraws the row highlight.
            gridCellSelected(ws_, n, row);
            v->viewport()->update();
        });
    }
}

void TForm1::buildProgressPanel() {
    // Covers the whole client area while an export runs; refreshControls and progress show it from
    // progressVisible.
    Panel8 = colourPanel(client_, "Panel8", QColor(255, 251, 240), QRect(0, 0, 1562, 680));
    auto* caption = new QLabel(QString::fromUtf8("エクセル変換中"), Panel8);
    caption->setObjectName("Label8");
    QFont f = font();
    f.setPixelSize(48);
    f.setItalic(true);
    f.setBold(true);
    caption->setFont(f);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 128, 0));
    caption->setPalette(pal);
    caption->setGeometry(kTableLeft + 200, 40, 600, 80);
    ProgressBar1 = new QProgressBar(Panel8);
    ProgressBar1->setObjectName("ProgressBar1");
    // The range 24 holds only until the first progress call, which sets the maximum to that call's
    // total.
    ProgressBar1->setRange(0, 24);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(kTableLeft + 200, 136, 1112, 24);
    ProgressBar2 = new QProgressBar(Panel8);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->setTextVisible(false);
    // The row bar within one export step; exportRows sets its real maximum.
    ProgressBar2->setRange(0, 1);
    ProgressBar2->setValue(0);
    ProgressBar2->setGeometry(kTableLeft + 200, 166, 1112, 8);
    // Stops the export at the next few thousand rows; the workbook is not saved.
    ButtonCancelExport = new QPushButton(QString::fromUtf8("中止"), Panel8);
    ButtonCancelExport->setObjectName("ButtonCancelExport");
    ButtonCancelExport->setGeometry(kTableLeft + 200, 190, 100, 30);
    // Only raises the flag; the export stops when the next exportRows call returns false.
    connect(ButtonCancelExport, &QPushButton::clicked, this, [this] { exportCancelled_ = true; });
    Panel8->hide();
}

void TForm1::buildMenus() {
    QMenu* file = menuBar()->addMenu(QString::fromUtf8("ファイル"));
    file->setObjectName("N1");
    connect(menuItem(file, "N2", "開く"), &QAction::triggered, this, &TForm1::openFile);
    file->addSeparator();
    connect(menuItem(file, "N3", "保存"), &QAction::triggered, this, &TForm1::saveFile);
    file->addSeparator();
    N13 = menuItem(file, "N13", "エクセル変換");
    connect(N13, &QAction::triggered, this, &TForm1::exportWorkbook);
    file->addSeparator();
    // Closing goes through closeEvent, so the same checks apply as for the window's close button.
    connect(menuItem(file, "N5", "閉じる"), &QAction::triggered, this, &QWidget::close);

    // Undo and redo of the changes to the project; the items name the step they act on.
    QMenu* edit = menuBar()->addMenu(QString::fromUtf8("編集"));
    edit->setObjectName("EditMenu");
    EditUndo = menuItem(edit, "EditUndo", "元に戻す");
    EditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The captions and enabled states of both items are updated from the history in every
    // refreshControls.
    connect(EditUndo, &QAction::triggered, this, [this] { run([this] { undoClick(ws_); }); });
    EditRedo = menuItem(edit, "EditRedo", "やり直し");
    EditRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(EditRedo, &QAction::triggered, this, [this] { run([this] { redoClick(ws_); }); });

    // gridReleased chooses between this menu and PopupMenu2 from the mouse-up result; copies from
    // this menu use N23Text.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    connect(menuItem(PopupMenu1, "N23", "クリップボードへコピー(範囲)"), &QAction::triggered, this,
            [this] { copyToClipboard(true, false); });
    connect(menuItem(PopupMenu1, "N25", "クリップボードへコピー(全部)"), &QAction::triggered, this,
            [this] { copyToClipboard(true, true); });
    PopupMenu1->addSeparator();
    connect(menuItem(PopupMenu1, "op1", "Topを表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showFirstRow(ws_); }, false); });
    PopupMenu1->addSeparator();
    connect(menuItem(PopupMenu1, "N16", "最終行を表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showLastRow(ws_); }, false); });
    PopupMenu1->addSeparator();
    // Kept as members because gridReleased enables or disables N8, NoNo1, N9 and N7 before each
    // popup.
    N8 = menuItem(PopupMenu1, "N8", "　　↑上に移動");
    connect(N8, &QAction::triggered, this, [this] { run([this] { mainwindow::moveRowUp(ws_); }); });
    PopupMenu1->addSeparator();
    NoNo1 = menuItem(PopupMenu1, "NoNo1", "次に選択した行に挿入");
    connect(NoNo1, &QAction::triggered, this,
            [this] { run([this] { mainwindow::rememberRowForInsert(ws_); }, false); });
    PopupMenu1->addSeparator();
    N9 = menuItem(PopupMenu1, "N9", "　　↓下に移動");
    connect(N9, &QAction::triggered, this, [this] { run([this] { mainwindow::moveRowDown(ws_); }); });
    PopupMenu1->addSeparator();
    N7 = menuItem(PopupMenu1, "N7", "　　　　削除");
    connect(N7, &QAction::triggered, this, [this] { run([this] { mainwindow::deleteRow(ws_); }); });
    connect(menuItem(PopupMenu1, "N26", "　　　　全削除"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::deleteAllRows(ws_); }); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    connect(menuItem(PopupMenu2, "N21", "クリップボードへコピー(範囲)"), &QAction::triggered, this,
            [this] { copyToClipboard(false, false); });
    connect(menuItem(PopupMenu2, "N24", "クリップボードへコピー(全部)"), &QAction::triggered, this,
            [this] { copyToClipboard(false, true); });
    PopupMenu2->addSeparator();
    connect(menuItem(PopupMenu2, "op2", "Topを表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showSummaryTop(ws_); }, false); });
    PopupMenu2->addSeparator();
    connect(menuItem(PopupMenu2, "N18", "最終行を表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showSummaryEnd(ws_); }, false); });
}

void TForm1::buildCheckDock() {
    checkDock_ = new QDockWidget(QString::fromUtf8("設計チェック"), this);
    checkDock_->setObjectName("CheckDock");
    checkView_ = new CheckView(ws_, checkDock_);
    checkDock_->setWidget(checkView_);
    addDockWidget(Qt::BottomDockWidgetArea, checkDock_);
    // Hidden at start; the dock's toggle action, added to the menu bar as a top-level item, shows
    // and hides it.
    checkDock_->hide();
    QAction* toggle = checkDock_->toggleViewAction();
    toggle->setObjectName("CheckAction");
    menuBar()->addAction(toggle);
    connect(checkView_, &CheckView::warningActivated, this,
            [this](const check::Warning& w) { run([this, w] { check::showWarningEntry(ws_, w); }); });
    // Shown the first time: the window grows by the dock where the screen has room, and the
    // dock takes 45 % of the height where it has not.
    connect(checkDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The dynamic property "sized" limits this to the first time the dock is shown docked; a
        // floating dock is skipped and can still be sized later.
        if (!visible || checkDock_->property("sized").toBool() || checkDock_->isFloating()) return;
        checkDock_->setProperty("sized", true);
        const int want = 380;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect avail = screen ? screen->availableGeometry() : QRect();
        const int frame = frameGeometry().height() - height();
        // For example, with height 700, an available height of 1040 and a frame of 30, grown =
        // min(1080, 1010) = 1010. With no screen, the empty rectangle makes grown negative, so the
        // window does not grow.
        const int grown = std::min(height() + want, avail.height() - frame);
        if (!isMaximized() && grown > height()) {
            resize(width(), grown);
            // The top edge is kept within the available area: with avail top 0 and bottom 1039,
            // the largest y is 1039 − 30 − 1010 = −1, so y becomes 0.
            move(x(), std::max(avail.top(), std::min(y(), avail.bottom() - frame - grown)));
        }
        // The dock gets at least 380 pixels, or 45 % of the window's height if that is more: 1010
        // × 45 / 100 = 454.
        resizeDocks({checkDock_}, {std::max(want, height() * 45 / 100)}, Qt::Vertical);
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    // The event is never consumed; only resizes of the client area are acted on.
    if (watched == client_ && e->type() == QEvent::Resize) layoutClient();
    return QMainWindow::eventFilter(watched, e);
}

// The resize rules: the core sets the table area and the rest widths, the window follows.
void TForm1::layoutClient() {
    const int w = client_->width();
    // A top bar wider than the window gets a scroll bar, and the tables start below it.
    int barWidth = 0;
    // The right edge of the bar is the rightmost direct child plus 6 pixels. With the geometry
    // built here, GroupBox1 (1072 + 190) ends at x 1261, giving 1267; hidden children count too.
    for (QWidget* c : Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        barWidth = std::max(barWidth, c->geometry().right() + 6);
    // For example, with w = 1200, 1267 > 1203, so the scroll bar's height is added and the tables
    // move down by that amount.
    const int scrollBar = barWidth > w + 3 ? topBarArea_->horizontalScrollBar()->sizeHint().height() : 0;
    const int h = client_->height() - scrollBar;
    tableTop_ = kTableTop + scrollBar;
    topBarArea_->setGeometry(-1, 0, w + 3, 38 + scrollBar);
    // Panel1 is at least as wide as the area, so its black fill covers the whole strip even when
    // the window is wider than the buttons.
    Panel1->resize(std::max(w + 3, barWidth), 38);
    // The core sets ws_.tableWidth and tableHeight from the client size; the widgets below follow
    // them.
    resizeTables(ws_, w, h);
    const int tw = ws_.tableWidth, th = ws_.tableHeight;
    for (int n = 1; n <= 5; ++n)
        grids_[n]->setGeometry(kTableLeft, tableTop_, std::max(0, tw), std::max(0, th));
    Panel2->setGeometry(100, 2, std::max(0, tw), 33);
    Panel11->setGeometry(-1, tableTop_, 50, std::max(0, th));
    const SideBarLayout s = sideBarLayout(std::max(0, th), 2);
    Button39->setGeometry(4, s.upTop, 43, s.upHeight);
    // The input button's height can come out negative on a short window, so it is clamped to zero.
    Button37->setGeometry(4, s.inputTop, 43, std::max(0, s.inputHeight));
    Button40->setGeometry(4, s.downTop, 43, s.downHeight);
    Panel8->setGeometry(0, 0, w, client_->height());
    ProgressBar1->setGeometry(kTableLeft + 200, 136, std::max(0, tw - 400), 24);
    ProgressBar2->setGeometry(kTableLeft + 200, 166, std::max(0, tw - 400), 8);
    // Re-applies visibility, column widths and stacking order after the geometry changes.
    refreshControls();
}

// A width of zero or less hides the column. Sections are resized only when their size differs, so
// unchanged columns are left alone. colWidths must have an entry for each column of the table.
void TForm1::applyWidths(int n) {
    const Table& t = ws_.grid(n);
    QHeaderView* header = grids_[n]->horizontalHeader();
    for (int c = 0; c < t.colCount(); ++c) {
        const int width = ws_.look(n).colWidths[c];
        grids_[n]->setColumnHidden(c, width <= 0);
        if (width > 0 && header->sectionSize(c) != width) header->resizeSection(c, width);
    }
}

void TForm1::refreshControls() {
    // Set for the whole method, so that the signals raised by setText, setChecked and setEditText
    // do not write back or run commands.
    refreshing_ = true;
    // If the menus do not exist yet, the edit items are skipped.
    if (EditUndo) {
        EditUndo->setText(QString::fromStdString(undoCaption(ws_)));
        EditUndo->setEnabled(ws_.history.canUndo());
        EditRedo->setText(QString::fromStdString(redoCaption(ws_)));
        EditRedo->setEnabled(ws_.history.canRedo());
    }
    Button1->setText(QString::fromStdString(ws_.registryButtonCaption));
    Button4->setText(QString::fromStdString(ws_.orderCaption));
    // Button4 is the fallback for any marker the switch does not list.
    QPushButton* marked = Button4;
    switch (ws_.marker) {
        case Marker::Registry:
            marked = Button1;
            break;
        case Marker::Takeoff:
            marked = Button4;
            break;
        case Marker::TypeSummary:
            marked = Button7;
            break;
        case Marker::PlaceSummary:
            marked = Button22;
            break;
        case Marker::PanelList:
            marked = Button12;
            break;
        case Marker::CircuitCheck:
            marked = Button16;
            break;
    }
    Panel3->setGeometry(marked->x(), 3, marked->width(), 32);
    setItems(ComboBox1, ws_.typeFilter);
    setItems(ComboBox2, ws_.divisionFilter);
    GroupBox1->setVisible(ws_.optionsGroupVisible);
    CheckBox1->setChecked(ws_.showAllColumns);
    Button37->setEnabled(ws_.inputEnabled);
    Panel2->setVisible(ws_.registryBarVisible);
    Panel8->setVisible(ws_.progressVisible);
    for (int n = 1; n <= 5; ++n) {
        grids_[n]->setVisible(ws_.look(n).visible);
        applyWidths(n);
        grids_[n]->applyHeaderColors();
    }
    // The pickup table lies over the registry, the summaries over the pickup table; the
    // marked view's table comes to the top.
    const int top = tableOf(ws_.marker);
    for (int n = 1; n <= 5; ++n)
        if (n != top) grids_[n]->raise();
    grids_[top]->raise();
    Panel11->raise();
    topBarArea_->raise();
    Panel2->raise();
    Panel8->raise();
    refreshing_ = false;
}

void TForm1::refresh() { refreshTables(true); }

// refreshControls clears refreshing_ when it ends, so the flag is set again for the row updates
// below.
void TForm1::refreshTables(bool resetModels) {
    refreshControls();
    refreshing_ = true;
    for (int n = 1; n <= 5; ++n) {
        GridView* v = grids_[n];
        const TableLook& look = ws_.look(n);
        // Both rows are copied before the reset, because the reset and setCurrentTableRow can
        // raise currentTableRowChanged, whose handler hands a row to the workspace.
        const int current = look.currentRow, topRow = look.topRow;
        if (resetModels) {
            v->gridModel()->reset();
            v->doItemsLayout();
        }
        // Rows are set only when they differ, so unchanged views raise no row-change signal.
        if (v->currentTableRow() != current) v->setCurrentTableRow(current);
        if (v->topTableRow() != topRow) v->setTopTableRow(topRow);
        v->viewport()->update();
    }
    refreshing_ = false;
    // The check view is told after every refresh, whether or not anything changed.
    if (checkView_) checkView_->takeoffChanged();
}

void TForm1::syncFromViews() {
    for (int n = 1; n <= 5; ++n) {
        // Hidden grids are skipped, so the workspace keeps the top row they had when last shown.
        if (!grids_[n]->isVisible()) continue;
        // The current row reaches the workspace as it changes (gridCellSelected).
        ws_.look(n).topRow = grids_[n]->topTableRow();
    }
}

template <class F>
void TForm1::run(F&& command, bool tablesChange) {
    syncFromViews();
    try {
        recordStep(ws_, command);
    } catch (const std::exception& e) {
        message(e.what());
    }
    refreshTables(tablesChange);
}

void TForm1::gridPressed(int n, MouseButton b, int col, int row) {
    // Pressing is not a recorded step. Widths are re-applied because the press can change them in
    // the workspace.
    gridMouseDown(ws_, n, b, col, row);
    applyWidths(n);
}

void TForm1::gridReleased(int n, MouseButton b, int col, int row, QPoint globalPos) {
    // A release counts as an insertion only on table 1 or 2, with a button other than the right
    // one, while a registry or takeoff row is remembered.
    const bool insertion = n <= 2 && b != MouseButton::Right &&
                           (ws_.rememberedRegistryRow != 0 || ws_.rememberedTakeoffRow != 0);
    // If gridMouseUp throws, action keeps its default value, and the popup check below works from
    // that.
    MouseUpAction action;
    try {
        // Releasing the button performs a remembered insertion: a step of its own.
        if (insertion)
            recordStep(ws_, [&] { action = gridMouseUp(ws_, n, b, col, row); });
        else
            action = gridMouseUp(ws_, n, b, col, row);
    } catch (const std::exception& e) {
        message(e.what());
    }
    if (insertion) {
        // An insertion changes the tables, so the models are refreshed fully; any other release
        // only re-applies widths and repaints.
        refresh();
    } else {
        applyWidths(n);
        grids_[n]->viewport()->update();
    }
    if (action.popup == Popup::Menu1) {
        N8->setEnabled(action.rowMoveItemsEnabled);
        NoNo1->setEnabled(action.rowMoveItemsEnabled);
        N9->setEnabled(action.rowMoveItemsEnabled);
        N7->setEnabled(action.rowChosen);
        PopupMenu1->popup(globalPos);
    } else if (action.popup == Popup::Menu2) {
        PopupMenu2->popup(globalPos);
    }
}

void TForm1::gridDoubleClicked(int n) {
    switch (n) {
        case 1:
            run([this] { mainwindow::registryDoubleClicked(ws_); });
            break;
        case 2:
            run([this] { mainwindow::takeoffDoubleClicked(ws_); });
            break;
        case 4:
            run([this] { mainwindow::panelTableDoubleClicked(ws_); });
            break;
        case 5:
            run([this] { mainwindow::placeSummaryDoubleClicked(ws_); });
            break;
        default:
            break;
    }
    // The form that opened took the button's release: the widened column comes back here.
    restorePressedWidths(ws_, n);
    applyWidths(n);
}

// Not a recorded step and followed by no refresh, since copying changes nothing in the workspace;
// failures are shown as messages.
void TForm1::copyToClipboard(bool popupMenu1, bool all) {
    try {
        const std::string text = popupMenu1 ? N23Text(ws_, all) : N21Text(ws_, all);
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    } catch (const std::exception& e) {
        message(e.what());
    }
}

void TForm1::openFile() {
    // The user is asked only when there are unsaved changes, and No keeps the current project.
    if (ws_.modified && !confirm("作業中のデーターが消失します。開いてよろしいですか？")) return;
    const QString path =
        QFileDialog::getOpenFileName(this, QString::fromUtf8("開く"), QString(), "kdt (*.kdt)");
    // Cancelling the file dialog returns before the busy notice appears.
    if (path.isEmpty()) return;
    setBusy(true);
    // path is captured by reference, which is sound because run calls the command before it
    // returns.
    run([this, &path] { openProject(ws_, path.toStdString()); });
    setBusy(false);
}

void TForm1::startUp(const std::string& executablePath, const std::string& projectPath,
                     const std::string& registryPath) {
    setBusy(true);
    run([&] { mainwindow::FormActivate(ws_, executablePath, projectPath, registryPath); });
    setBusy(false);
}

// Each setBusy(true) pushes an override cursor that only setBusy(false) removes, so calls must
// come in pairs, as in openFile and startUp.
void TForm1::setBusy(bool busy) {
    if (!busy) {
        busy_->hide();
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_->setGeometry(client_->rect());
    busy_->show();
    busy_->raise();
    // The window and the notice are painted before the reading holds the loop.
    QElapsedTimer waited;
    waited.start();
    // Waits up to one second for the window to be exposed, handling events other than user input
    // in slices of 50 ms.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    // A direct repaint, so the notice is drawn before the caller starts its long reading step.
    busy_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::saveFile() {
    // The preparation is recorded as its own step before the dialog opens, so cancelling the
    // dialog does not undo it.
    run([this] { prepareSave(ws_); });
    // Like the program it follows, the save dialog does not ask before replacing a file.
    const QString path =
        QFileDialog::getSaveFileName(this, QString::fromUtf8("保存"), QString(), "kdt (*.kdt)", nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    run([this, &path] { saveProject(ws_, withKdtExtension(path.toStdString())); }, false);
}

void TForm1::exportWorkbook() {
    syncFromViews();
    try {
        // The window is passed in so that the export can call progress and exportRows on it.
        recordStep(ws_, [this] { runExport(this, ws_); });
    } catch (const std::exception& e) {
        message(e.what());
    }
    refresh();
}

bool TForm1::confirm(const std::string& text) {
    // The default button is No, so pressing Enter declines.
    return QMessageBox::warning(this, kTitle, QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::message(const std::string& text) {
    QMessageBox::warning(this, kTitle, QString::fromStdString(text));
}

void TForm1::beep() { QApplication::beep(); }

void TForm1::showFixtureForm() {
    if (form2_) form2_->exec();
}

void TForm1::showEntryForm() {
    if (form4_) form4_->exec();
}

void TForm1::progress(int done, int total) {
    // A call with done = 0 begins an export, so an earlier cancel is forgotten.
    if (done == 0) exportCancelled_ = false;
    // Keys during the export go to the cancel button, not to a table under the panel.
    if (ws_.progressVisible && !ButtonCancelExport->hasFocus()) ButtonCancelExport->setFocus();
    ProgressBar1->setMaximum(total);
    ProgressBar1->setValue(done);
    // The row bar starts empty for each new export step.
    ProgressBar2->setValue(0);
    Panel8->setVisible(ws_.progressVisible);
    Panel8->raise();
    // The panel covers the tables and buttons; the menus wait until the export is over.
    menuBar()->setEnabled(!ws_.progressVisible);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The first argument is not used. The maximum is at least 1, so a total of zero shows an empty bar
// rather than Qt's busy indicator.
bool TForm1::exportRows(int, int done, int total) {
    ProgressBar2->setMaximum(std::max(total, 1));
    ProgressBar2->setValue(std::min(done, total));
    // User input too: the cancel button is the only control the panel leaves open.
    QCoreApplication::processEvents();
    return !exportCancelled_;
}

// Called by the core when its tables change; it performs a full refresh, models included.
void TForm1::tablesChanged() { refresh(); }

void TForm1::closeEvent(QCloseEvent* e) {
    // While the export runs (and takes input for its cancel button) the window stays.
    if (ws_.progressVisible) {
        e->ignore();
        return;
    }
    // Whether the window closes is left to the core's close query.
    if (mainwindow::FormCloseQuery(ws_))
        e->accept();
    else
        e->ignore();
}
