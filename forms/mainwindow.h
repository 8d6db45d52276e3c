#pragma once

#include <QMainWindow>
#include <QPoint>

#include "window/search.h"
#include "window/selection.h"
#include "window/workspace.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class GridView;
class CheckView;
class FeederView;
class QDockWidget;
class FindBar;

// The main window. Shows the workspace (the tables and the state of the view commands) and
// forwards every event to the core's commands; after each command refresh() reads the
// workspace again. Widgets carry their component names as object names ("Button4",
// "StringGrid2", "PopupMenu1", "N13"...).
class MainWindow : public QMainWindow, public vantrel::UiHooks {
    Q_OBJECT
public:
    // Runs FormCreate and installs the window as the workspace's UiHooks.
    explicit MainWindow(vantrel::Workspace& ws, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The fixture registration form and the load input form, shown modally by the core.
    void setForms(QDialog* fixtureForm, QDialog* entryForm);

    // Reads everything the window shows from the workspace; resets the table models.
    void refresh();

    // The first activation: reads the standard registry file and the project with the window
    // on screen, showing that it is busy.
    void startUp(const std::string& executablePath, const std::string& projectPath,
                 const std::string& registryPath = {});

    // Size, position and the design-check dock's place as the user left them (the user's
    // settings), kept on screen; from now on the window keeps them when it closes.
    void restoreWindowState();

    // UiHooks.
    bool confirm(const std::string& text) override;
    vantrel::UnsavedChoice askUnsaved(const std::string& text) override;
    void message(const std::string& text) override;
    void beep() override;
    void showFixtureForm() override;
    void showEntryForm() override;
    void progress(int done, int total) override;
    bool exportRows(int sheet, int done, int total) override;
    void tablesChanged() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    // A .kdt file dropped on the window opens as "開く" opens it; other files are refused.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTopBar();
    void buildSideBar();
    void buildRegistryBar();
    void buildTables();
    void bindTableKeys(int table);
    void buildProgressPanel();
    void buildMenus();
    // The find bar under the top bar (Ctrl+F), and its items in the "編集" menu.
    void buildFindBar();
    void openFind();
    void closeFind();
    // Runs the search of the marked view's table for the text of the find bar.
    void findStep(vantrel::mainwindow::FindStep step);
    // The "設計チェック" dock (forms/checkview) and its item in the menu bar.
    void buildCheckDock();
    // "調整案…": the phase-balance proposal of one panel in a dialog; "適用" applies the
    // changes ticked there as one step of the edit history.
    void showBalanceDialog(const std::string& tr, const std::string& panel);
    // The "幹線計算" dock (forms/feederview), a tab beside the design check, and its menu item.
    void buildFeederDock();
    void bottomDockShown(QDockWidget* dock, bool visible);
    void layoutClient();
    // Captions, enabled states, marker, filters, visibility, widths; no model reset.
    void refreshControls();
    void refreshTables(bool resetModels);
    // Current and first visible row of each table from the workspace (the models reset first).
    void applyLooks(bool resetModels);
    void applyWidths(int table);
    // Copies the scroll position the user left in each shown table into the workspace, so
    // that a command starts from what is on screen.
    void syncFromViews();
    // Runs a core command: an exception's message is shown and the command stops there.
    template <class F>
    void run(F&& command, bool tablesChange = true);

    void gridPressed(int table, vantrel::MouseButton button, int col, int row);
    void gridReleased(int table, vantrel::MouseButton button, int col, int row, QPoint globalPos);
    void gridDoubleClicked(int table);
    void openFile();
    // With unsaved changes, asks whether to save them first; true when the command may go on.
    bool mayReplaceProject();
    // Reads a project file; on success it becomes the current file and the first recent file.
    bool openPath(const QString& path);
    // A file chosen in "最近使ったファイル": one that is gone is taken off the list, with a message.
    void openRecent(const QString& path);
    void rebuildRecentMenu();
    // The title names the current file and carries the unsaved-changes mark.
    void refreshTitle();
    // Shows or hides the "読み込み中…" notice over the window, with the busy cursor.
    void setBusy(bool busy);
    // "上書き保存": writes the current file without a dialog, or asks for a name for a project
    // never saved.
    bool saveFile();
    // "名前を付けて保存": the save dialog, which asks before replacing a file.
    bool saveFileAs();
    // The write after the steps before a save; the file is remembered as current and recent.
    bool saveTo(const std::string& path);
    void exportWorkbook();
    void copyToClipboard(bool popupMenu1, bool all);

    vantrel::Workspace& ws_;
    QDialog* fixtureDialog_ = nullptr;
    QDialog* entryDialog_ = nullptr;
    bool refreshing_ = false;
    bool keepsWindowState_ = false;

    QWidget* client_ = nullptr;
    QScrollArea* topBarArea_ = nullptr;  // holds the top bar; scrolls it on a narrow window
    int tableTop_ = 36;                  // top of the tables, below the top bar
    QFrame* topBar = nullptr;            // top bar
    QFrame* markerPanel = nullptr;       // marker
    QPushButton *registryButton = nullptr, *takeoffButton = nullptr, *typeButton = nullptr,
                *placeButton = nullptr, *panelButton = nullptr, *circuitButton = nullptr,
                *exportButton = nullptr;
    QComboBox *typeFilterBox = nullptr, *divisionFilterBox = nullptr;
    QFrame* optionsGroup = nullptr;
    QCheckBox* allColumnsBox = nullptr;
    QFrame* sideBar = nullptr;  // side bar
    QPushButton *upButton = nullptr, *inputButton = nullptr, *downButton = nullptr;
    QFrame* registryBar = nullptr;  // registry bar
    QPushButton *saveStandardButton = nullptr, *registryUpButton = nullptr, *registryDownButton = nullptr;
    QFrame* progressPanel = nullptr;  // export progress
    QLabel* busy_ = nullptr;          // shown while a project is read
    QProgressBar* sheetProgress = nullptr;
    QProgressBar* rowProgress = nullptr;  // rows of the sheet being written
    QPushButton* cancelExportButton = nullptr;
    bool exportCancelled_ = false;
    GridView* grids_[6] = {};
    QMenu *rowMenu = nullptr, *summaryMenu = nullptr;
    QAction *moveUpAction = nullptr, *insertAction = nullptr, *moveDownAction = nullptr,
            *deleteAction = nullptr, *exportAction = nullptr;
    QAction *undoAction = nullptr, *redoAction = nullptr;  // "編集" menu
    FindBar* findBar_ = nullptr;
    bool findOpen_ = false;                               // the tables start below the find bar
    vantrel::Marker foundIn_ = vantrel::Marker::Takeoff;  // the view the find bar's count is of
    QMenu* recentMenu_ = nullptr;                         // "最近使ったファイル"
    QAction *printAction = nullptr, *pdfAction = nullptr, *panelPerPageAction = nullptr;
    QDockWidget* checkDock_ = nullptr;
    CheckView* checkView_ = nullptr;
    int bottomDockHeight_ = 0;  // the bottom docks' height when one was last closed
    QDockWidget* feederDock_ = nullptr;
    FeederView* feederView_ = nullptr;
};
