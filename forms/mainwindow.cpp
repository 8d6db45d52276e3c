/*
 * Builds the main window by hand, widget by widget at fixed positions, and turns each user action
 * into a call to the workspace's command functions; the window then redraws itself from the
 * workspace's state. Most commands go through run(), which copies the views' scroll positions into
 * the workspace, records the command as an edit-history step, shows a thrown error as a message
 * and refreshes. refreshControls() pushes captions, enablement, visibility and stacking onto the
 * widgets, and applyLooks() pushes current and top rows onto the five grid views. The window is
 * also the workspace's UI: messages, confirmations, progress and the modal forms go through it.
 */
#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "balancedialog.h"
#include "checkview.h"
#include "entry/rowedit.h"
#include "exportflow.h"
#include "feederview.h"
#include "findbar.h"
#include "gridmodels.h"
#include "gridview.h"
#include "output/clipboard.h"
#include "printflow.h"
#include "recentfiles.h"
#include "registry/refresh.h"
#include "window/edithistory.h"
#include "window/navigation.h"
#include "window/summaryclicks.h"
#include "window/views.h"

using namespace vantrel;

namespace {

// Caption of every message box the window opens: confirm, askUnsaved and message all use it.
const char* const kTitle = "Vantrel(Ver1.20)";
// Top of the table area with no scroll bar or find bar; layoutClient adds their heights to it.
constexpr int kTableTop = 36;
// Left edge of the tables, just right of the side bar.
constexpr int kTableLeft = 50;

// A flat coloured frame: autoFillBackground makes it paint its Window colour over its whole
// rectangle.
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

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // Buttons take no focus, so clicking them leaves the keyboard with the table it was on.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QComboBox* filterCombo(QWidget* parent, const char* name, QRect geometry) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    // Editable but NoInsert: typed text stays in the edit field and is never added to the item
    // list.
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

// The list is rebuilt only when its items differ, because clear() also wipes the edit text and
// emits change signals; the edit text and enabled state are written every time.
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

MainWindow::MainWindow(Workspace& ws, QWidget* parent) : QMainWindow(parent), ws_(ws) {
    setObjectName("Form1");
    setAcceptDrops(true);
    // The window becomes the workspace's UI before the core's form setup runs; the destructor
    // clears it again.
    ws_.setUi(this);
    mainwindow::FormCreate(ws_);

    client_ = new QWidget(this);
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));  // sky blue
    client_->setPalette(pal);
    setCentralWidget(client_);

    // Every build step runs before layoutClient and refresh below, which touch the widgets of all
    // of them; the tables come first, so everything made later starts above them.
    buildTables();
    buildSideBar();
    buildTopBar();
    buildRegistryBar();
    buildProgressPanel();
    buildMenus();
    buildFindBar();
    buildCheckDock();
    buildFeederDock();
    busy_ = new QLabel(QString::fromUtf8("読み込み中…"), client_);
    busy_->setObjectName("LabelBusy");
    busy_->setAlignment(Qt::AlignCenter);
    busy_->setStyleSheet("background: rgb(255, 251, 240); color: rgb(0, 128, 0); font-size: 32px;");
    busy_->hide();
    // Resizes of the client area come back through eventFilter and lay it out again.
    client_->installEventFilter(this);

    // Client area 1562 × 680, narrower on a small screen; centred.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // The decoration's width, frame less client, goes to startClientWidth with the screen width,
    // so the chosen width leaves room for it.
    const int frame = frameGeometry().width() - geometry().width();
    const int clientWidth = startClientWidth(avail.width(), frame);
    // 680 client pixels plus the menu bar's height.
    resize(clientWidth, 680 + menuBar()->sizeHint().height());
    // Moves the window's centre onto the centre of the screen's available area.
    move(avail.center() - rect().center());
    layoutClient();
    refresh();
}

MainWindow::~MainWindow() {
    // The docks hide while the window's widgets are destroyed; their signals must not reach
    // the half-destroyed window.
    for (QDockWidget* dock : {checkDock_, feederDock_})
        if (dock) dock->disconnect(this);
    // Cleared last, so nothing in the workspace calls into this window once it is gone.
    ws_.setUi(nullptr);
}

// Kept without taking ownership; a null form makes showFixtureForm or showEntryForm do nothing.
void MainWindow::setForms(QDialog* fixtureForm, QDialog* entryForm) {
    fixtureDialog_ = fixtureForm;
    entryDialog_ = entryForm;
}

void MainWindow::buildTopBar() {
    // The top bar scrolls sideways when the window is narrower than its buttons.
    topBarArea_ = new QScrollArea(client_);
    topBarArea_->setObjectName("TopBarArea");
    topBarArea_->setFrameShape(QFrame::NoFrame);
    topBarArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    topBarArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    topBarArea_->setFocusPolicy(Qt::NoFocus);
    // x −1 hides the area's left edge; layoutClient later sets the width to the client width plus
    // 3.
    topBarArea_->setGeometry(-1, 0, 1565, 38);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    topBar = colourPanel(nullptr, "Panel1", Qt::black, QRect(0, 0, 1565, 38));
    topBarArea_->setWidget(topBar);
    markerPanel = colourPanel(topBar, "Panel3", Qt::yellow, QRect(100, 3, 172, 32));
    colourPanel(topBar, "Panel4", QColor(128, 0, 0), QRect(5, 3, 89, 32));
    colourPanel(topBar, "Panel5", QColor(0, 0, 255), QRect(100, 4, 172, 30));
    colourPanel(topBar, "Panel9", QColor(0, 128, 0), QRect(942, 4, 125, 30));
    colourPanel(topBar, "Panel7", QColor(128, 128, 128), QRect(934, 0, 1, 37));
    markerPanel->raise();  // the marker lies over the frames, under the buttons
    registryButton = button(topBar, "Button1", "器具登録", QRect(4, 6, 90, 26));
    takeoffButton = button(topBar, "Button4", "拾出表(自動表示中)", QRect(100, 6, 172, 26));
    divisionFilterBox = filterCombo(topBar, "ComboBox2", QRect(278, 7, 56, 24));
    typeFilterBox = filterCombo(topBar, "ComboBox1", QRect(336, 7, 143, 24));
    typeButton = button(topBar, "Button7", "負荷別集計", QRect(480, 6, 100, 26));
    placeButton = button(topBar, "Button22", "場所別集計", QRect(580, 6, 100, 26));
    panelButton = button(topBar, "Button12", "盤負荷リスト", QRect(693, 6, 100, 26));
    circuitButton = button(topBar, "Button16", "盤回路(容量確認)", QRect(793, 6, 136, 26));
    exportButton = button(topBar, "Button9", "エクセル変換", QRect(946, 6, 117, 26));
    optionsGroup = colourPanel(topBar, "GroupBox1", QApplication::palette().color(QPalette::Window),
                               QRect(1072, 4, 190, 30));
    allColumnsBox = new QCheckBox(QString::fromUtf8("全てのデーターを表示"), optionsGroup);
    allColumnsBox->setObjectName("CheckBox1");
    allColumnsBox->setGeometry(8, 3, 178, 24);
    allColumnsBox->setFocusPolicy(Qt::NoFocus);

    const std::pair<QWidget*, const char*> tips[] = {
        {registryButton, "器具の登録画面を開きます。もう一度押すと閉じます"},
        {takeoffButton, "拾出表を表示します。押すたびに自動・入力順・場所順の並びが切り替わります"},
        {divisionFilterBox, "区分で絞り込みます"},
        {typeFilterBox, "負荷種別で絞り込みます"},
        {typeButton, "負荷種別ごとの集計表を表示します"},
        {placeButton, "場所ごとの集計表を表示します"},
        {panelButton, "盤ごとの負荷リストを相別の合計とともに表示します"},
        {circuitButton, "盤の回路ごとに容量とブレーカーを確認します"},
        {exportButton, "集計表をエクセルのブックに書き出します"},
        {allColumnsBox, "拾出表の全ての列を表示します"}};
    // Tips are UTF-8 literals, converted here when set.
    for (const auto& [widget, tip] : tips) widget->setToolTip(QString::fromUtf8(tip));
    connect(registryButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::toggleRegistryView(ws_); }); });
    connect(takeoffButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showTakeoff(ws_); }); });
    connect(typeButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showTypeSummary(ws_); }); });
    connect(placeButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showPlaceSummary(ws_); }); });
    connect(panelButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showPanelList(ws_); }); });
    connect(circuitButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::showCircuitCheck(ws_); }); });
    connect(exportButton, &QPushButton::clicked, this, &MainWindow::exportWorkbook);
    // Choosing an item re-runs the marked view; typing only changes the text the steps read.
    auto wireFilter = [this](QComboBox* box, Combo& state) {
        // activated fires when an item is chosen by mouse or keyboard, even the one already shown,
        // and then the marked view is filtered again.
        connect(box, &QComboBox::activated, this, [this, box, &state](int index) {
            state.text = box->itemText(index).toStdString();
            run([this] { filterChosen(ws_); });
        });
        connect(box, &QComboBox::editTextChanged, this, [this, &state](const QString& text) {
            // Skipped while refreshControls writes the box, so a refresh is never taken back as a
            // user's change to the text.
            if (!refreshing_) state.text = text.toStdString();
        });
    };
    wireFilter(typeFilterBox, ws_.typeFilter);
    wireFilter(divisionFilterBox, ws_.divisionFilter);
    // Any change of the tick counts, by mouse, keyboard or an assistive tool.
    connect(allColumnsBox, &QCheckBox::toggled, this, [this](bool checked) {
        // refreshControls sets the tick itself; that write must not run the command a second time.
        if (refreshing_) return;
        // The false argument means the table models are not reset after this step; only controls
        // and row positions are applied again.
        run(
            [this, checked] {
                ws_.showAllColumns = checked;
                mainwindow::toggleAllColumns(ws_);
            },
            false);
    });
}

void MainWindow::buildSideBar() {
    // Red strip left of the tables; layoutClient resizes it to the table height and spreads its
    // three buttons over it.
    sideBar = colourPanel(client_, "Panel11", Qt::red, QRect(-1, kTableTop, 50, 641));
    QFont bold = font();
    bold.setBold(true);
    upButton = button(sideBar, "Button39", "UP", QRect(4, 2, 43, 100));
    inputButton = button(sideBar, "Button37", "入力", QRect(4, 104, 43, 100));
    downButton = button(sideBar, "Button40", "DN", QRect(4, 206, 43, 100));
    for (auto* b : {upButton, inputButton, downButton}) b->setFont(bold);
    upButton->setToolTip(QString::fromUtf8("表示中の表を5行上へ送ります"));
    inputButton->setToolTip(QString::fromUtf8("新しい行を入力します (Insert)"));
    downButton->setToolTip(QString::fromUtf8("表示中の表を5行下へ送ります"));
    connect(upButton, &QPushButton::clicked, this, [this] { run([this] { mainwindow::pageUp(ws_); }); });
    connect(downButton, &QPushButton::clicked, this, [this] { run([this] { mainwindow::pageDown(ws_); }); });
    connect(inputButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::inputNewRow(ws_); }); });
}

void MainWindow::buildRegistryBar() {
    registryBar = colourPanel(client_, "Panel2", QColor(0, 101, 202), QRect(100, 2, 1512, 33));
    auto* label = new QLabel(QString::fromUtf8("器具登録画面"), registryBar);
    label->setObjectName("Label1");
    QFont f = font();
    // Families are tried in order, so the label falls back to the Noto fonts where the first is
    // absent.
    f.setFamilies({QString::fromUtf8("ＭＳ 明朝"), "Noto Serif CJK JP", "Noto Sans CJK JP"});
    f.setPixelSize(19);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(pal);
    label->setGeometry(16, 3, 150, 27);
    colourPanel(registryBar, "Panel10", Qt::red, QRect(196, 1, 124, 31));
    saveStandardButton = button(registryBar, "Button34", "基準設定保存", QRect(198, 4, 120, 25));
    registryUpButton = button(registryBar, "Button30", "↑", QRect(340, 4, 44, 25));
    registryDownButton = button(registryBar, "Button31", "↓", QRect(388, 4, 44, 25));
    saveStandardButton->setToolTip(QString::fromUtf8("器具登録を基準データーとして保存します"));
    registryUpButton->setToolTip(QString::fromUtf8("選択した器具を1行上へ移動します"));
    registryDownButton->setToolTip(QString::fromUtf8("選択した器具を1行下へ移動します"));
    // Saving the standard data changes no table, so the models are not reset.
    connect(saveStandardButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::saveStandardRegistry(ws_); }, false); });
    connect(registryUpButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::moveRegistryRowUp(ws_); }); });
    connect(registryDownButton, &QPushButton::clicked, this,
            [this] { run([this] { mainwindow::moveRegistryRowDown(ws_); }); });
}

void MainWindow::buildTables() {
    // Index 0 is left empty, so models[n] and grids_[n] use the table numbers 1 to 5.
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
        // Each lambda captures n, so the handlers know which table the signal came from.
        connect(v, &GridView::pressed, this,
                [this, n](MouseButton b, int col, int row) { gridPressed(n, b, col, row); });
        connect(v, &GridView::released, this,
                [this, n](MouseButton b, int col, int row, QPoint at) { gridReleased(n, b, col, row, at); });
        connect(v, &GridView::cellDoubleClicked, this, [this, n] { gridDoubleClicked(n); });
        connect(v, &GridView::currentTableRowChanged, this, [this, n, v](int row) {
            // The core learns the new current row first; the viewport then repaints so the
            // highlight follows it.
            gridCellSelected(ws_, n, row);
            v->viewport()->update();
        });
        bindTableKeys(n);
    }
}

// The keys of a table with the focus: Enter and F2 open the current row as a double click,
// Insert is "入力", Delete the row menu's "削除" and Ctrl+C its "クリップボードへコピー(範囲)" of
// the highlighted rows.
void MainWindow::bindTableKeys(int n) {
    GridView* v = grids_[n];
    // WidgetShortcut makes a key fire only while this table has the focus, so all five tables can
    // bind the same keys.
    auto bind = [this, v](std::initializer_list<QKeySequence> keys, auto&& action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, v);
            shortcut->setContext(Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    bind({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F2)}, [this, n, v] {
        // With no current row (0) the open keys do nothing.
        if (v->currentTableRow() < 1) return;
        // The column of the current cell, 0 when there is none; the core takes it as the clicked
        // cell before the double-click command runs.
        gridKeyOpen(ws_, n, std::max(0, v->currentIndex().column()));
        gridDoubleClicked(n);
    });
    bind({QKeySequence(Qt::Key_Insert)}, [this] {
        // Goes through the button, so the key is disabled exactly when the button is.
        if (inputButton->isEnabled()) inputButton->click();
    });
    // Delete is bound only for the tables numbered up to kPickupTable.
    if (n <= kPickupTable)
        bind({QKeySequence(Qt::Key_Delete)}, [this] { run([this] { mainwindow::deleteRow(ws_); }); });
    bind({QKeySequence(QKeySequence::Copy)}, [this, n, v] {
        // last < first stands for no row seen yet, so the first row sets both bounds; an empty
        // selection stays 0 and −1. E.g. model rows 3, 4, 5 give table rows 4 to 6 in any order.
        int first = 0, last = -1;
        for (const QModelIndex& i : v->selectionModel()->selectedRows()) {
            first = last < first ? i.row() + 1 : std::min(first, i.row() + 1);
            last = std::max(last, i.row() + 1);
        }
        gridRangeSelected(ws_, n, first, last);
        // Tables up to kPickupTable copy with the row menu's text, the others with the summary
        // menu's; false copies the range just handed to the core.
        copyToClipboard(n <= kPickupTable, false);
    });
}

void MainWindow::buildProgressPanel() {
    // Covers the whole client area; it shows only while the workspace marks progress visible.
    progressPanel = colourPanel(client_, "Panel8", QColor(255, 251, 240), QRect(0, 0, 1562, 680));
    auto* caption = new QLabel(QString::fromUtf8("エクセル変換中"), progressPanel);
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
    sheetProgress = new QProgressBar(progressPanel);
    sheetProgress->setObjectName("ProgressBar1");
    // A placeholder range; progress() sets the real maximum on each call.
    sheetProgress->setRange(0, 24);
    sheetProgress->setValue(0);
    sheetProgress->setGeometry(kTableLeft + 200, 136, 1112, 24);
    rowProgress = new QProgressBar(progressPanel);
    rowProgress->setObjectName("ProgressBar2");
    rowProgress->setTextVisible(false);
    // Rows within the current sheet; exportRows sets the range on each call.
    rowProgress->setRange(0, 1);
    rowProgress->setValue(0);
    rowProgress->setGeometry(kTableLeft + 200, 166, 1112, 8);
    // Stops the export at the next few thousand rows; the workbook is not saved.
    cancelExportButton = new QPushButton(QString::fromUtf8("中止"), progressPanel);
    cancelExportButton->setObjectName("ButtonCancelExport");
    cancelExportButton->setGeometry(kTableLeft + 200, 190, 100, 30);
    // Only sets the flag; exportRows reads it between rows and returns false to stop the export.
    connect(cancelExportButton, &QPushButton::clicked, this, [this] { exportCancelled_ = true; });
    progressPanel->hide();
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QString::fromUtf8("ファイル"));
    file->setObjectName("N1");
    QAction* open = menuItem(file, "N2", "開く");
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &MainWindow::openFile);
    recentMenu_ = file->addMenu(QString::fromUtf8("最近使ったファイル"));
    recentMenu_->setObjectName("RecentMenu");
    recentMenu_->setToolTipsVisible(true);
    // Filled from the stored list now, and rebuilt after each open or save.
    rebuildRecentMenu();
    file->addSeparator();
    QAction* save = menuItem(file, "FileSave", "上書き保存");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &MainWindow::saveFile);
    QAction* saveAs = menuItem(file, "N3", "名前を付けて保存");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, &MainWindow::saveFileAs);
    file->addSeparator();
    exportAction = menuItem(file, "N13", "エクセル変換");
    connect(exportAction, &QAction::triggered, this, &MainWindow::exportWorkbook);
    file->addSeparator();
    // The view on screen on paper or as PDF; the panel views optionally a panel per page.
    printAction = menuItem(file, "PrintAction", "印刷...");
    printAction->setShortcut(QKeySequence::Print);
    // syncFromViews first, so the printout starts from the scroll positions on screen.
    connect(printAction, &QAction::triggered, this, [this] {
        syncFromViews();
        runPrintPreview(this, ws_, panelPerPageAction->isChecked());
    });
    pdfAction = menuItem(file, "PdfAction", "PDF出力...");
    connect(pdfAction, &QAction::triggered, this, [this] {
        syncFromViews();
        runPdfExport(this, ws_, panelPerPageAction->isChecked());
    });
    panelPerPageAction = menuItem(file, "PanelPerPageAction", "盤ごとに改ページ");
    panelPerPageAction->setCheckable(true);
    file->addSeparator();
    // Closing goes through closeEvent, which may ask about unsaved changes or refuse during an
    // export.
    connect(menuItem(file, "N5", "閉じる"), &QAction::triggered, this, &QWidget::close);

    // Undo and redo of the changes to the project; the items name the step they act on.
    QMenu* edit = menuBar()->addMenu(QString::fromUtf8("編集"));
    edit->setObjectName("EditMenu");
    undoAction = menuItem(edit, "EditUndo", "元に戻す");
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Undo and redo go through run like any command, so controls and tables refresh afterwards.
    connect(undoAction, &QAction::triggered, this, [this] { run([this] { undoClick(ws_); }); });
    redoAction = menuItem(edit, "EditRedo", "やり直し");
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redoAction, &QAction::triggered, this, [this] { run([this] { redoClick(ws_); }); });
    edit->addSeparator();
    QAction* find = menuItem(edit, "FindAction", "検索");
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, this, &MainWindow::openFind);
    QAction* findNext = menuItem(edit, "FindNextAction", "次を検索");
    findNext->setShortcut(QKeySequence(Qt::Key_F3));
    connect(findNext, &QAction::triggered, this, [this] { findStep(mainwindow::FindStep::Next); });
    QAction* findPrevious = menuItem(edit, "FindPreviousAction", "前を検索");
    findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(findPrevious, &QAction::triggered, this, [this] { findStep(mainwindow::FindStep::Previous); });

    rowMenu = new QMenu(this);
    rowMenu->setObjectName("PopupMenu1");
    connect(menuItem(rowMenu, "N23", "クリップボードへコピー(範囲)"), &QAction::triggered, this,
            [this] { copyToClipboard(true, false); });
    connect(menuItem(rowMenu, "N25", "クリップボードへコピー(全部)"), &QAction::triggered, this,
            [this] { copyToClipboard(true, true); });
    rowMenu->addSeparator();
    connect(menuItem(rowMenu, "op1", "Topを表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showFirstRow(ws_); }, false); });
    rowMenu->addSeparator();
    connect(menuItem(rowMenu, "N16", "最終行を表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showLastRow(ws_); }, false); });
    rowMenu->addSeparator();
    moveUpAction = menuItem(rowMenu, "N8", "　　↑上に移動");
    connect(moveUpAction, &QAction::triggered, this, [this] { run([this] { mainwindow::moveRowUp(ws_); }); });
    rowMenu->addSeparator();
    insertAction = menuItem(rowMenu, "NoNo1", "次に選択した行に挿入");
    connect(insertAction, &QAction::triggered, this,
            [this] { run([this] { mainwindow::rememberRowForInsert(ws_); }, false); });
    rowMenu->addSeparator();
    moveDownAction = menuItem(rowMenu, "N9", "　　↓下に移動");
    connect(moveDownAction, &QAction::triggered, this,
            [this] { run([this] { mainwindow::moveRowDown(ws_); }); });
    rowMenu->addSeparator();
    deleteAction = menuItem(rowMenu, "N7", "　　　　削除");
    connect(deleteAction, &QAction::triggered, this, [this] { run([this] { mainwindow::deleteRow(ws_); }); });
    connect(menuItem(rowMenu, "N26", "　　　　全削除"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::deleteAllRows(ws_); }); });

    summaryMenu = new QMenu(this);
    summaryMenu->setObjectName("PopupMenu2");
    connect(menuItem(summaryMenu, "N21", "クリップボードへコピー(範囲)"), &QAction::triggered, this,
            [this] { copyToClipboard(false, false); });
    connect(menuItem(summaryMenu, "N24", "クリップボードへコピー(全部)"), &QAction::triggered, this,
            [this] { copyToClipboard(false, true); });
    summaryMenu->addSeparator();
    connect(menuItem(summaryMenu, "op2", "Topを表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showSummaryTop(ws_); }, false); });
    summaryMenu->addSeparator();
    connect(menuItem(summaryMenu, "N18", "最終行を表示"), &QAction::triggered, this,
            [this] { run([this] { mainwindow::showSummaryEnd(ws_); }, false); });

    // What each item does, and its key where it has one.
    const std::pair<const char*, const char*> tips[] = {
        {"N2", "プロジェクトファイル (.kdt) を開きます (Ctrl+O)"},
        {"FileSave", "開いているプロジェクトファイルに上書きします (Ctrl+S)"},
        {"N3", "名前を付けてプロジェクトファイル (.kdt) に保存します (Ctrl+Shift+S)"},
        {"N13", "集計表をエクセルのブックに書き出します"},
        {"PrintAction", "表示中の表を印刷します。プレビューで用紙と範囲を選べます (Ctrl+P)"},
        {"PdfAction", "表示中の表をPDFファイルに書き出します"},
        {"PanelPerPageAction", "盤負荷リストと盤回路(容量確認)を盤ごとに新しいページから印刷します"},
        {"N5", "終了します"},
        {"EditUndo", "直前の変更を取り消します (Ctrl+Z)"},
        {"EditRedo", "取り消した変更をやり直します (Ctrl+Y)"},
        {"FindAction", "表示中の表を文字で検索します (Ctrl+F)"},
        {"FindNextAction", "次の一致へ (F3)"},
        {"FindPreviousAction", "前の一致へ (Shift+F3)"},
        {"N23", "選択した行をコピーします (Ctrl+C)"},
        {"N25", "全ての行をコピーします"},
        {"op1", "先頭の行を表示します"},
        {"N16", "最後の行を表示します"},
        {"N8", "選択した行を1行上へ移動します"},
        {"NoNo1", "選択した行を、次にクリックした行の位置へ移します"},
        {"N9", "選択した行を1行下へ移動します"},
        {"N7", "選択した行を削除します (Delete)"},
        {"N26", "全ての行を削除します"},
        {"N21", "選択した行をコピーします (Ctrl+C)"},
        {"N24", "全ての行をコピーします"},
        {"op2", "先頭の行を表示します"},
        {"N18", "最後の行を表示します"}};
    // Tips are matched to actions by object name; a name with no action is skipped.
    for (const auto& [name, tip] : tips)
        if (auto* action = findChild<QAction*>(name)) action->setToolTip(QString::fromUtf8(tip));
    recentMenu_->menuAction()->setToolTip(QString::fromUtf8("最近開いたプロジェクトファイルを開きます"));
    for (QMenu* menu : {file, edit, rowMenu, summaryMenu}) menu->setToolTipsVisible(true);
}

void MainWindow::buildFindBar() {
    findBar_ = new FindBar(client_);
    findBar_->hide();
    // Each edit of the search text searches again with the Stay step.
    connect(findBar_, &FindBar::textEdited, this, [this] { findStep(mainwindow::FindStep::Stay); });
    connect(findBar_, &FindBar::nextRequested, this, [this] { findStep(mainwindow::FindStep::Next); });
    connect(findBar_, &FindBar::previousRequested, this,
            [this] { findStep(mainwindow::FindStep::Previous); });
    connect(findBar_, &FindBar::closeRequested, this, &MainWindow::closeFind);
}

void MainWindow::openFind() {
    // The layout is redone only when the bar first opens, to make room for it between the top bar
    // and the tables.
    if (!findOpen_) {
        findOpen_ = true;
        layoutClient();
    }
    findBar_->open();
}

void MainWindow::closeFind() {
    if (!findOpen_) return;
    findOpen_ = false;
    findBar_->hide();
    layoutClient();
    // The keyboard goes back to the table of the marked view.
    grids_[tableOf(ws_.marker)]->setFocus();
}

void MainWindow::findStep(mainwindow::FindStep step) {
    // F3 with the bar closed opens it again on the text it had.
    if (!findOpen_) {
        openFind();
        // A bar reopened with no text is just left open, with nothing searched.
        if (findBar_->text().isEmpty()) return;
    }
    // A search changes nothing of the project: no history step, no new design check.
    syncFromViews();
    const auto found = mainwindow::findInView(ws_, findBar_->text().toStdString(), step);
    // A search moves rows only, so positions are applied without resetting the models.
    applyLooks(false);
    // Remembers the view of this result; refreshControls clears it once another view is marked.
    foundIn_ = ws_.marker;
    findBar_->showResult(found.total, found.position);
}

void MainWindow::buildCheckDock() {
    checkDock_ = new QDockWidget(QString::fromUtf8("設計チェック"), this);
    checkDock_->setObjectName("CheckDock");
    checkView_ = new CheckView(ws_, checkDock_);
    checkDock_->setWidget(checkView_);
    addDockWidget(Qt::BottomDockWidgetArea, checkDock_);
    checkDock_->hide();
    QAction* toggle = checkDock_->toggleViewAction();
    toggle->setObjectName("CheckAction");
    // The dock's own toggle action goes onto the menu bar as a checkable item that shows and hides
    // it.
    menuBar()->addAction(toggle);
    // The warning is captured by value into the command, so it outlives the signal's argument.
    connect(checkView_, &CheckView::warningActivated, this,
            [this](const check::Warning& w) { run([this, w] { check::showWarningEntry(ws_, w); }); });
    connect(checkView_, &CheckView::proposalRequested, this, &MainWindow::showBalanceDialog);
    connect(checkDock_, &QDockWidget::visibilityChanged, this,
            [this](bool visible) { bottomDockShown(checkDock_, visible); });
    connect(toggle, &QAction::triggered, this, [this](bool on) {
        // Raising brings the dock's tab to the front when it shares the bottom area with the
        // feeder dock.
        if (on) checkDock_->raise();
    });
}

void MainWindow::showBalanceDialog(const std::string& tr, const std::string& panel) {
    BalanceDialog* dialog = nullptr;
    // If the dialog's constructor throws, the error is shown as a message and no dialog opens.
    try {
        dialog = new BalanceDialog(ws_.doc, {rebalance::Mode::Fewest, -1, panel, tr}, this);
    } catch (const std::exception& e) {
        message(e.what());
        return;
    }
    // The dialog deletes itself when closed, so the accepted handler is the last place that uses
    // it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const rebalance::Proposal chosen = dialog->chosen();
        // run calls the command before returning, so the reference to chosen is used only while
        // chosen exists.
        run([this, &chosen] { rebalance::applyProposals(ws_.doc, {chosen}); });
    });
    // open() returns at once; the chosen proposal arrives through the accepted signal.
    dialog->open();
}

// The docks share the bottom of the window as tabs. One that opens takes its share of the
// window as it is (the window keeps its size and place): the height the docks were left at,
// else 40 % of the client area. One that closes remembers that height for the next time.
void MainWindow::bottomDockShown(QDockWidget* dock, bool visible) {
    // A floating dock keeps its own size and leaves the remembered height alone.
    if (dock->isFloating()) return;
    if (!visible) {
        // A height of 0 is not kept, so a dock hidden before it was laid out leaves the last real
        // height in place.
        if (dock->height() > 0) bottomDockHeight_ = dock->height();
        return;
    }
    // E.g. a 680 px client area with no remembered height gives 272 px; below 375 px the 150 px
    // minimum takes over.
    const int height =
        bottomDockHeight_ > 0 ? bottomDockHeight_ : std::max(150, client_->height() * 40 / 100);
    resizeDocks({dock}, {height}, Qt::Vertical);
}

void MainWindow::buildFeederDock() {
    feederDock_ = new QDockWidget(QString::fromUtf8("幹線計算"), this);
    feederDock_->setObjectName("FeederDock");
    feederView_ = new FeederView(ws_, feederDock_);
    feederDock_->setWidget(feederView_);
    addDockWidget(Qt::BottomDockWidgetArea, feederDock_);
    // A tab beside the design check: shown together, they share the bottom of the window.
    tabifyDockWidget(checkDock_, feederDock_);
    feederDock_->hide();
    QAction* toggle = feederDock_->toggleViewAction();
    toggle->setObjectName("FeederAction");
    menuBar()->addAction(toggle);
    // A condition changed: a step of the edit history, and the menus name it.
    connect(feederView_, &FeederView::conditionsChanged, this, [this] { refreshControls(); });
    // A blank warning carrying only the row, shown the same way as an entry from the design check.
    connect(feederView_, &FeederView::entryActivated, this, [this](int row) {
        check::Warning w{};
        w.row = row;
        run([this, w] { check::showWarningEntry(ws_, w); });
    });
    connect(feederDock_, &QDockWidget::visibilityChanged, this,
            [this](bool visible) { bottomDockShown(feederDock_, visible); });
    connect(toggle, &QAction::triggered, this, [this](bool on) {
        if (on) feederDock_->raise();
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // Only resizes of the client area lay it out again; every event still goes on to the base
    // filter.
    if (watched == client_ && e->type() == QEvent::Resize) layoutClient();
    return QMainWindow::eventFilter(watched, e);
}

// The resize rules: the core sets the table area and the rest widths, the window follows.
void MainWindow::layoutClient() {
    const int w = client_->width();
    // A top bar wider than the window gets a scroll bar, and the tables start below it.
    int barWidth = 0;
    // The width the top bar needs: the rightmost direct child's right edge plus 6 px; the options
    // group ending at x 1261 gives 1267.
    for (QWidget* c : topBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        barWidth = std::max(barWidth, c->geometry().right() + 6);
    // The area spans w + 3 pixels, so with a 1267 px bar a client narrower than 1264 px gets the
    // scroll bar, whose height pushes the tables down.
    const int scrollBar = barWidth > w + 3 ? topBarArea_->horizontalScrollBar()->sizeHint().height() : 0;
    // The find bar, while open, lies between the top bar and the tables.
    const int findHeight = findOpen_ ? 34 : 0;
    // Height left for the core to share out once the scroll bar and the find bar are taken off.
    const int h = client_->height() - scrollBar - findHeight;
    tableTop_ = kTableTop + scrollBar + findHeight;
    topBarArea_->setGeometry(-1, 0, w + 3, 38 + scrollBar);
    if (findOpen_) findBar_->setGeometry(0, kTableTop + scrollBar, w, findHeight);
    // The bar is at least as wide as its scroll area and wider when its children need it, so the
    // scroll bar has something to scroll.
    topBar->resize(std::max(w + 3, barWidth), 38);
    // The core works out the table width and height from the client size and leaves them in the
    // workspace.
    resizeTables(ws_, w, h);
    const int tw = ws_.tableWidth, th = ws_.tableHeight;
    // All five tables share one rectangle; visibility and stacking decide which one is seen.
    for (int n = 1; n <= 5; ++n)
        grids_[n]->setGeometry(kTableLeft, tableTop_, std::max(0, tw), std::max(0, th));
    registryBar->setGeometry(100, 2, std::max(0, tw), 33);
    sideBar->setGeometry(-1, tableTop_, 50, std::max(0, th));
    // The core divides the table height among the three side buttons; a negative input height is
    // clamped to 0 below.
    const SideBarLayout s = sideBarLayout(std::max(0, th), 2);
    upButton->setGeometry(4, s.upTop, 43, s.upHeight);
    inputButton->setGeometry(4, s.inputTop, 43, std::max(0, s.inputHeight));
    downButton->setGeometry(4, s.downTop, 43, s.downHeight);
    progressPanel->setGeometry(0, 0, w, client_->height());
    // The progress bars are 400 px narrower than the tables, and 0 when the tables are narrower
    // than that.
    sheetProgress->setGeometry(kTableLeft + 200, 136, std::max(0, tw - 400), 24);
    rowProgress->setGeometry(kTableLeft + 200, 166, std::max(0, tw - 400), 8);
    refreshControls();
}

void MainWindow::applyWidths(int n) {
    const Table& t = ws_.grid(n);
    QHeaderView* header = grids_[n]->horizontalHeader();
    // A width of 0 or less hides the column; a positive width is set only when it differs from the
    // section's, which avoids repainting unchanged headers.
    for (int c = 0; c < t.colCount(); ++c) {
        const int width = ws_.look(n).colWidths[c];
        grids_[n]->setColumnHidden(c, width <= 0);
        if (width > 0 && header->sectionSize(c) != width) header->resizeSection(c, width);
    }
}

void MainWindow::refreshControls() {
    // refreshing_ stays set while the widgets are written, so the filter boxes and the tick box
    // ignore the signals these writes cause.
    refreshing_ = true;
    refreshTitle();
    // Skips the edit items while the menus do not exist yet.
    if (undoAction) {
        undoAction->setText(QString::fromStdString(undoCaption(ws_)));
        undoAction->setEnabled(ws_.history.canUndo());
        redoAction->setText(QString::fromStdString(redoCaption(ws_)));
        redoAction->setEnabled(ws_.history.canRedo());
    }
    registryButton->setText(QString::fromStdString(ws_.registryButtonCaption));
    takeoffButton->setText(QString::fromStdString(ws_.orderCaption));
    // Default in case the marker matches none of the cases.
    QPushButton* marked = takeoffButton;
    switch (ws_.marker) {
        case Marker::Registry:
            marked = registryButton;
            break;
        case Marker::Takeoff:
            marked = takeoffButton;
            break;
        case Marker::TypeSummary:
            marked = typeButton;
            break;
        case Marker::PlaceSummary:
            marked = placeButton;
            break;
        case Marker::PanelList:
            marked = panelButton;
            break;
        case Marker::CircuitCheck:
            marked = circuitButton;
            break;
    }
    // The yellow marker panel moves under the button of the marked view.
    markerPanel->setGeometry(marked->x(), 3, marked->width(), 32);
    // A find result belongs to the view it was found in and is cleared once another view is
    // marked.
    if (findBar_ && ws_.marker != foundIn_) findBar_->clearResult();
    setItems(typeFilterBox, ws_.typeFilter);
    setItems(divisionFilterBox, ws_.divisionFilter);
    optionsGroup->setVisible(ws_.optionsGroupVisible);
    allColumnsBox->setChecked(ws_.showAllColumns);
    inputButton->setEnabled(ws_.inputEnabled);
    registryBar->setVisible(ws_.registryBarVisible);
    progressPanel->setVisible(ws_.progressVisible);
    for (int n = 1; n <= 5; ++n) {
        grids_[n]->setVisible(ws_.look(n).visible);
        applyWidths(n);
        grids_[n]->applyHeaderColors();
    }
    // The pickup table lies over the registry, the summaries over the pickup table; the
    // marked view's table comes to the top.
    const int top = tableOf(ws_.marker);
    // Every other table is raised in number order and the marked one last, so it ends on top.
    for (int n = 1; n <= 5; ++n)
        if (n != top) grids_[n]->raise();
    grids_[top]->raise();
    // The bars are raised above the tables and the progress panel last, so during an export it
    // covers everything.
    sideBar->raise();
    topBarArea_->raise();
    if (findBar_) findBar_->raise();
    registryBar->raise();
    progressPanel->raise();
    refreshing_ = false;
}

void MainWindow::refresh() { refreshTables(true); }

void MainWindow::refreshTables(bool resetModels) {
    refreshControls();
    applyLooks(resetModels);
    // The design check and the feeder view update after every refresh, whether or not the models
    // were reset.
    if (checkView_) checkView_->takeoffChanged();
    if (feederView_) feederView_->takeoffChanged();
}

void MainWindow::applyLooks(bool resetModels) {
    refreshing_ = true;
    for (int n = 1; n <= 5; ++n) {
        GridView* v = grids_[n];
        const TableLook& look = ws_.look(n);
        const int current = look.currentRow, topRow = look.topRow;
        if (resetModels) {
            // The reset is followed by an immediate item layout, so the current and top rows below
            // are set against the new rows.
            v->gridModel()->reset();
            v->doItemsLayout();
        }
        // Each row is set only when it differs, so views that did not move keep their scroll and
        // selection.
        if (v->currentTableRow() != current) v->setCurrentTableRow(current);
        if (v->topTableRow() != topRow) v->setTopTableRow(topRow);
        v->viewport()->update();
    }
    refreshing_ = false;
}

void MainWindow::syncFromViews() {
    for (int n = 1; n <= 5; ++n) {
        // A hidden table keeps the top row it last had.
        if (!grids_[n]->isVisible()) continue;
        // The current row reaches the workspace as it changes (gridCellSelected).
        ws_.look(n).topRow = grids_[n]->topTableRow();
    }
}

template <class F>
void MainWindow::run(F&& command, bool tablesChange) {
    // Scroll positions reach the workspace before the command reads them.
    syncFromViews();
    try {
        // recordStep runs the command inside an edit-history step; a thrown error becomes a
        // message and the refresh below still runs.
        recordStep(ws_, command);
    } catch (const std::exception& e) {
        message(e.what());
    }
    refreshTables(tablesChange);
}

void MainWindow::gridPressed(int n, MouseButton b, int col, int row) {
    // The core handles the press first, then the column widths it may have changed are applied.
    gridMouseDown(ws_, n, b, col, row);
    applyWidths(n);
}

void MainWindow::gridReleased(int n, MouseButton b, int col, int row, QPoint globalPos) {
    // An insertion is due on a registry or pickup table when a row was remembered for insertion
    // and the button is not the right one; e.g. a left release on table 2 with
    // rememberedTakeoffRow 7.
    const bool insertion = n <= 2 && b != MouseButton::Right &&
                           (ws_.rememberedRegistryRow != 0 || ws_.rememberedTakeoffRow != 0);
    // If gridMouseUp throws, action keeps its default values.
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
    // An insertion changes the tables, so everything refreshes; a plain release only applies
    // widths and repaints this table.
    if (insertion) {
        refresh();
    } else {
        applyWidths(n);
        grids_[n]->viewport()->update();
    }
    // The core chooses the menu: in the row menu the move and insert items follow
    // rowMoveItemsEnabled and delete follows rowChosen.
    if (action.popup == Popup::Menu1) {
        moveUpAction->setEnabled(action.rowMoveItemsEnabled);
        insertAction->setEnabled(action.rowMoveItemsEnabled);
        moveDownAction->setEnabled(action.rowMoveItemsEnabled);
        deleteAction->setEnabled(action.rowChosen);
        rowMenu->popup(globalPos);
    } else if (action.popup == Popup::Menu2) {
        summaryMenu->popup(globalPos);
    }
}

void MainWindow::gridDoubleClicked(int n) {
    // Only tables 1, 2, 4 and 5 have double-click commands.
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

void MainWindow::copyToClipboard(bool popupMenu1, bool all) {
    try {
        // popupMenu1 picks the row menu's text, else the summary menu's; all copies every row
        // instead of the selected range.
        const std::string text = popupMenu1 ? N23Text(ws_, all) : N21Text(ws_, all);
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    } catch (const std::exception& e) {
        message(e.what());
    }
}

void MainWindow::openFile() {
    // Unsaved changes are asked about before the file dialog; cancelling there ends the open.
    if (!mayReplaceProject()) return;
    // The dialog starts in the folder of the current project file.
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("開く"), QFileInfo(QString::fromStdString(ws_.projectFile)).path(),
        "kdt (*.kdt)");
    if (path.isEmpty()) return;
    openPath(path);
}

bool MainWindow::mayReplaceProject() {
    return mayLetChangesGo(ws_, [this] { return saveFile(); });
}

bool MainWindow::openPath(const QString& path) {
    bool opened = false;
    // The busy notice is shown around the reading and hidden again whether the open succeeded or
    // not.
    setBusy(true);
    run([this, &path, &opened] { opened = openProject(ws_, path.toStdString()); });
    setBusy(false);
    // Only a project that opened enters the recent list.
    if (opened) {
        RecentFiles::add(path);
        rebuildRecentMenu();
    }
    return opened;
}

void MainWindow::openRecent(const QString& path) {
    // A missing file leaves the list at once, before any question about unsaved changes.
    if (!QFileInfo(path).isFile()) {
        RecentFiles::remove(path);
        rebuildRecentMenu();
        ws_.ui->message(
            "「" + path.toStdString() +
            "」が見つかりません。移動または削除されたようです。最近使ったファイルの一覧から外しました。");
        return;
    }
    if (!mayReplaceProject()) return;
    openPath(path);
}

void MainWindow::rebuildRecentMenu() {
    // Called from an item's own triggered signal too: the old items go when it has returned.
    for (QAction* a : recentMenu_->actions()) {
        recentMenu_->removeAction(a);
        // deleteLater rather than delete, for the reason given above.
        a->deleteLater();
    }
    const QStringList files = RecentFiles::files();
    if (files.isEmpty()) {
        recentMenu_->addAction(QString::fromUtf8("（なし）"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        // "&1 sample.kdt": the digit is the item's key while the menu is open.
        QString name = QFileInfo(path).fileName();
        // A doubled & shows a literal ampersand instead of marking a key.
        name.replace('&', "&&");
        QAction* a = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(name));
        a->setObjectName(QString("Recent%1").arg(i + 1));
        a->setToolTip(path);
        a->setStatusTip(path);
        // path is captured by value, so each action keeps its own copy after the loop ends.
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
}

void MainWindow::refreshTitle() {
    // [*] is where the window title shows the modified mark, which setWindowModified turns on and
    // off.
    setWindowTitle(QString::fromStdString(projectTitle(ws_)) + QString::fromUtf8("[*] — Vantrel"));
    setWindowModified(ws_.modified);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    // No drops are taken while the export's progress panel is up.
    if (!ws_.progressVisible && e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    QStringList files;
    // A URL that is not a local file is kept as text and fails the file check below.
    for (const QUrl& url : e->mimeData()->urls())
        files << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    e->acceptProposedAction();
    // The drop finishes first, so that the file manager is not held by the questions.
    QTimer::singleShot(0, this, [this, files] {
        // Zero files or several: a message, and nothing opens.
        if (files.size() != 1) {
            ws_.ui->message(
                "開けるファイルは一度に1つです。プロジェクトファイル（.kdt）を1つだけドロップしてください。");
            return;
        }
        const QFileInfo file(files.front());
        // The suffix is compared without case, so ".KDT" passes too; a folder fails isFile.
        if (file.suffix().compare("kdt", Qt::CaseInsensitive) != 0 || !file.isFile()) {
            ws_.ui->message("「" + files.front().toStdString() +
                            "」はプロジェクトファイル（.kdt）ではないため開けません。");
            return;
        }
        if (!mayReplaceProject()) return;
        openPath(file.absoluteFilePath());
    });
}

void MainWindow::startUp(const std::string& executablePath, const std::string& projectPath,
                         const std::string& registryPath) {
    setBusy(true);
    // Start-up runs as a recorded step like any command; an error becomes a message and the window
    // still refreshes.
    run([&] { mainwindow::FormActivate(ws_, executablePath, projectPath, registryPath); });
    setBusy(false);
    // A project opened at start-up enters the recent list like one opened by hand.
    if (!ws_.projectFile.empty()) {
        RecentFiles::add(QString::fromStdString(ws_.projectFile));
        rebuildRecentMenu();
    }
}

void MainWindow::setBusy(bool busy) {
    if (!busy) {
        busy_->hide();
        // Each setBusy(true) pushes an override cursor and each setBusy(false) removes one, so the
        // calls must come in pairs.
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
    // Waits up to a second, 50 ms per pass, for the window to be exposed, without taking user
    // input.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    // repaint draws the notice at once rather than at the next pass of the event loop.
    busy_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool MainWindow::saveFile() {
    // No project file yet: Save As instead.
    if (ws_.projectFile.empty()) return saveFileAs();
    // prepareSave runs as its own recorded step before anything is written.
    run([this] { prepareSave(ws_); });
    return saveTo(ws_.projectFile);
}

bool MainWindow::saveFileAs() {
    run([this] { prepareSave(ws_); });
    const QString start = ws_.projectFile.empty() ? QString() : QString::fromStdString(ws_.projectFile);
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString::fromUtf8("名前を付けて保存"), start, "kdt (*.kdt)");
    if (chosen.isEmpty()) return false;
    // withKdtExtension may add ".kdt" to the name chosen, which the check below depends on.
    const std::string path = withKdtExtension(chosen.toStdString());
    // The dialog asked about the name chosen; a name that got ".kdt" added is asked about here.
    if (path != chosen.toStdString() && QFileInfo::exists(QString::fromStdString(path)) &&
        !ws_.ui->confirm("「" + path + "」は既に存在します。上書きしますか？"))
        return false;
    return saveTo(path);
}

bool MainWindow::saveTo(const std::string& path) {
    bool saved = false;
    // Saving changes no table, so the models are not reset.
    run([this, &path, &saved] { saved = saveProject(ws_, path); }, false);
    if (saved) {
        RecentFiles::add(QString::fromStdString(path));
        rebuildRecentMenu();
    }
    return saved;
}

void MainWindow::exportWorkbook() {
    syncFromViews();
    try {
        // The export runs inside a recorded step; the full refresh below runs whether it finished,
        // was stopped or threw.
        recordStep(ws_, [this] { runExport(this, ws_); });
    } catch (const std::exception& e) {
        message(e.what());
    }
    refresh();
}

bool MainWindow::confirm(const std::string& text) {
    // No is the default button, so Enter alone does not confirm.
    return QMessageBox::warning(this, kTitle, QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

UnsavedChoice MainWindow::askUnsaved(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, kTitle, QString::fromStdString(text), QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(QString::fromUtf8("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QString::fromUtf8("保存しない"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    // Escape, closing the box and any button other than save or discard all count as Cancel.
    box.exec();
    if (box.clickedButton() == save) return UnsavedChoice::Save;
    if (box.clickedButton() == discard) return UnsavedChoice::Discard;
    return UnsavedChoice::Cancel;
}

void MainWindow::message(const std::string& text) {
    QMessageBox::warning(this, kTitle, QString::fromStdString(text));
}

void MainWindow::beep() { QApplication::beep(); }

void MainWindow::showFixtureForm() {
    // exec shows the form modally and returns when it closes.
    if (fixtureDialog_) fixtureDialog_->exec();
}

void MainWindow::showEntryForm() {
    if (entryDialog_) entryDialog_->exec();
}

void MainWindow::progress(int done, int total) {
    // done 0 starts a new export, so an earlier cancel is forgotten.
    if (done == 0) exportCancelled_ = false;
    // Keys during the export go to the cancel button, not to a table under the panel.
    if (ws_.progressVisible && !cancelExportButton->hasFocus()) cancelExportButton->setFocus();
    sheetProgress->setMaximum(total);
    sheetProgress->setValue(done);
    rowProgress->setValue(0);
    progressPanel->setVisible(ws_.progressVisible);
    progressPanel->raise();
    // The panel covers the tables and buttons; the menus wait until the export is over.
    menuBar()->setEnabled(!ws_.progressVisible);
    // User input is excluded, so this only paints; exportRows is where the cancel click gets
    // through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool MainWindow::exportRows(int, int done, int total) {
    // A maximum of at least 1 lets a total of 0 show an empty bar; done is clamped to total.
    rowProgress->setMaximum(std::max(total, 1));
    rowProgress->setValue(std::min(done, total));
    // User input too: the cancel button is the only control the panel leaves open.
    QCoreApplication::processEvents();
    // false tells the export to stop.
    return !exportCancelled_;
}

void MainWindow::tablesChanged() { refresh(); }

void MainWindow::restoreWindowState() {
    // From here on, closing the window writes its geometry and dock state back.
    keepsWindowState_ = true;
    const QSettings settings("vantrel", "vantrel");
    // Qt keeps a restored window on a screen that got smaller or went away.
    restoreGeometry(settings.value("window/geometry").toByteArray());
    // restoreState fails on missing or unusable data; only a successful restore with the check
    // dock shown marks it.
    if (restoreState(settings.value("window/state").toByteArray()) && !checkDock_->isHidden())
        checkDock_->setProperty("sized", true);  // the dock comes back at the size it was left
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // While the export runs (and takes input for its cancel button) the window stays.
    if (ws_.progressVisible) {
        // The close is refused while the progress panel is up.
        e->ignore();
        return;
    }
    // Unsaved changes are asked about; cancelling keeps the window open.
    if (!mayLetChangesGo(ws_, [this] { return saveFile(); })) {
        e->ignore();
        return;
    }
    // The state is written back only when restoreWindowState ran first.
    if (keepsWindowState_) {
        QSettings settings("vantrel", "vantrel");
        settings.setValue("window/geometry", saveGeometry());
        settings.setValue("window/state", saveState());
    }
    e->accept();
}
