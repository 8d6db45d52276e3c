// The main window's file habits: the current file in the title, 上書き保存 and 名前を付けて保存,
// the recent files, and files dropped on the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "mainwindow.h"
#include "recentfiles.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

const QString kSample = QString(VANTREL_SOURCE_DIR) + "/examples/sample.kdt";

// The user's settings go to a folder of the test's own, made before the first QSettings.
QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_files_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("XDG_CONFIG_HOME", configHome().path().toUtf8());
        return new QApplication(argc, argv);
    }();
    return *a;
}

struct QuietHooks : vantrel::UiHooks {
    MainWindow* form = nullptr;
    std::vector<std::string> messages, questions;
    bool answer = true;
    bool confirm(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void message(const std::string& text) override { messages.push_back(text); }
    vantrel::UnsavedChoice choice = vantrel::UnsavedChoice::Cancel;
    vantrel::UnsavedChoice askUnsaved(const std::string& text) override {
        questions.push_back(text);
        return choice;
    }
    void tablesChanged() override { form->refresh(); }
};

// Plays the user of the modal Qt dialogs while a command runs: a file dialog gets `fileName`
// (or Cancel when it is empty), a message box Yes. Keeps the titles of what it saw.
class DialogUser : public QObject {
public:
    explicit DialogUser(QString fileName = {}) : fileName_(std::move(fileName)) {
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << "box:" + box->text();
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                seen << "file:" + dialog->windowTitle();
                if (fileName_.isEmpty()) {
                    dialog->reject();
                } else {
                    // Typed as it is: the name's completion to a listed file stays out of it.
                    const QFileInfo typed(fileName_);
                    dialog->setDirectory(typed.path());
                    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                    const QSignalBlocker quiet(edit);
                    edit->setText(typed.fileName());
                    // Queued: the dialog's own question about replacing a file is answered by
                    // this timer too, which does not fire again inside its own slot.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
            }
        });
        timer_.start(20);
    }
    QStringList seen;

private:
    QString fileName_;
    QTimer timer_;
};

class Files : public vantrel::testing::MainWindowTest<QuietHooks> {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(dir.isValid());
        QFile::remove(QDir(configHome().path()).filePath("vantrel/vantrel.conf"));
        makeWindow();
        form->show();
        ASSERT_TRUE(vantrel::mainwindow::FormActivate(
            ws, "/opt/vantrel/vantrel", "", std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"));
        form->refresh();
    }
    // A copy of the sample project in the test's folder.
    QString sampleCopy(const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(kSample, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    QAction* action(const char* name) {
        QAction* a = form->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    QMenu* recentMenu() { return form->findChild<QMenu*>("RecentMenu"); }
    // Selects the first take-off row with a click and deletes it.
    void deleteFirstEntry() {
        auto* grid = form->findChild<QTableView*>("StringGrid2");
        const QPoint at(grid->columnViewportPosition(1) + 5, grid->rowViewportPosition(0) + 10);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        action("N7")->trigger();
    }
    void drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
        QApplication::processEvents();
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(Files, FileMenuHasTheCommandsWithTheirKeys) {
    QStringList items;
    for (QAction* a : form->findChild<QMenu*>("N1")->actions())
        if (!a->isSeparator()) items << a->text() + " " + a->shortcut().toString();
    EXPECT_EQ(items, QStringList({"開く Ctrl+O", "最近使ったファイル ", "上書き保存 Ctrl+S",
                                  "名前を付けて保存 Ctrl+Shift+S", "エクセル変換 ", "印刷... Ctrl+P",
                                  "PDF出力... ", "盤ごとに改ページ ", "閉じる "}));
}

// The title names the file and carries the mark while there are unsaved changes; undo back
// to the saved state takes the mark away; 上書き保存 writes the file without a dialog.
TEST_F(Files, TitleFollowsTheCurrentFileAndCtrlSWritesItWithoutADialog) {
    EXPECT_EQ(form->windowTitle(), "無題[*] — Vantrel");
    EXPECT_FALSE(form->isWindowModified());

    const QString path = sampleCopy("plan.kdt");
    const QByteArray original = bytes(path);
    {
        DialogUser user(path);
        action("N2")->trigger();
        EXPECT_EQ(user.seen, QStringList({"file:開く"}));
    }
    EXPECT_EQ(form->windowTitle(), "plan.kdt[*] — Vantrel");
    EXPECT_FALSE(form->isWindowModified());
    const int entries = ws.takeoffCount;

    deleteFirstEntry();
    ASSERT_EQ(ws.takeoffCount, entries - 1);
    EXPECT_TRUE(form->isWindowModified());
    action("EditUndo")->trigger();
    EXPECT_FALSE(form->isWindowModified());
    deleteFirstEntry();
    EXPECT_TRUE(form->isWindowModified());

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    {
        DialogUser user;
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(user.seen.isEmpty()) << user.seen.join(", ").toStdString();
    }
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(form->windowTitle(), "plan.kdt[*] — Vantrel");
    EXPECT_NE(bytes(path), original);
    hooks.answer = true;
    ASSERT_TRUE(vantrel::openProject(ws, path.toStdString()));
    EXPECT_EQ(ws.takeoffCount, entries - 1);
}

// A project never saved: 上書き保存 asks for a name. Saving over an existing file through the
// dialog always asks first, also when the name got ".kdt" added after the dialog.
TEST_F(Files, SaveAsAsksBeforeReplacingAFile) {
    const QString fresh = dir.filePath("new.kdt");
    {
        DialogUser user(fresh);
        action("FileSave")->trigger();
        EXPECT_EQ(user.seen, QStringList({"file:名前を付けて保存"}));
    }
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(ws.projectFile, fresh.toStdString());
    EXPECT_EQ(form->windowTitle(), "new.kdt[*] — Vantrel");

    const QString existing = sampleCopy("old.kdt");
    {
        DialogUser user(existing);
        action("N3")->trigger();
        ASSERT_GE(user.seen.size(), 2) << user.seen.join(", ").toStdString();
        EXPECT_TRUE(user.seen.at(1).startsWith("box:")) << user.seen.at(1).toStdString();
    }
    EXPECT_EQ(bytes(existing), bytes(fresh));

    // "old" becomes "old.kdt" after the dialog: asked here, and a No keeps the file.
    sampleCopy("old.kdt");
    const QByteArray kept = bytes(existing);
    hooks.answer = false;
    {
        DialogUser user(dir.filePath("old"));
        action("N3")->trigger();
        EXPECT_EQ(user.seen, QStringList({"file:名前を付けて保存"}));
    }
    ASSERT_EQ(hooks.questions.size(), 1u);
    EXPECT_NE(hooks.questions.front().find("old.kdt」は既に存在します。上書きしますか？"), std::string::npos);
    EXPECT_EQ(bytes(existing), kept);
    EXPECT_EQ(ws.projectFile, existing.toStdString());
}

// The files opened and saved last, newest first, at most eight; kept over a restart.
TEST_F(Files, RecentFilesListTheLastEightNewestFirst) {
    EXPECT_EQ(recentMenu()->actions().size(), 1);
    EXPECT_FALSE(recentMenu()->actions().front()->isEnabled());

    QStringList paths;
    for (int i = 0; i < 10; ++i) paths << sampleCopy(QString("p%1.kdt").arg(i));
    for (const QString& p : paths) ASSERT_TRUE(vantrel::openProject(ws, p.toStdString()));
    // Through the window: opened by the menu, then saved under a new name.
    {
        DialogUser user(paths[3]);
        action("N2")->trigger();
    }
    {
        DialogUser user(dir.filePath("saved.kdt"));
        action("N3")->trigger();
    }
    const QStringList expected = {dir.filePath("saved.kdt"), paths[3]};
    EXPECT_EQ(RecentFiles::files(), expected);

    for (const QString& p : paths) RecentFiles::add(p);
    QStringList newestFirst;
    for (int i = 9; i >= 2; --i) newestFirst << paths[i];
    EXPECT_EQ(RecentFiles::files(), newestFirst);

    // A new window (as after a restart) shows the list kept in the settings.
    form.reset();
    makeWindow();
    const QList<QAction*> items = recentMenu()->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.front()->text(), "&1 p9.kdt");
    EXPECT_EQ(items.front()->toolTip(), paths[9]);
    EXPECT_EQ(items.back()->text(), "&8 p2.kdt");
}

// Choosing a recent file opens it as 開く does; a file that is gone is taken off with a message.
TEST_F(Files, RecentFileOpensOrIsRemovedWhenGone) {
    const QString a = sampleCopy("a.kdt"), b = sampleCopy("b.kdt");
    RecentFiles::add(a);
    RecentFiles::add(b);
    form.reset();
    makeWindow();

    hooks.choice = vantrel::UnsavedChoice::Cancel;
    ws.modified = true;
    recentMenu()->actions().at(1)->trigger();
    EXPECT_EQ(hooks.questions.size(), 1u);
    EXPECT_EQ(ws.projectFile, "");

    hooks.choice = vantrel::UnsavedChoice::Discard;
    recentMenu()->actions().at(1)->trigger();
    EXPECT_EQ(ws.projectFile, a.toStdString());
    EXPECT_EQ(RecentFiles::files(), QStringList({a, b}));

    QFile::remove(b);
    hooks.messages.clear();
    recentMenu()->actions().at(1)->trigger();
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages.front().find("b.kdt」が見つかりません"), std::string::npos);
    EXPECT_EQ(ws.projectFile, a.toStdString());
    EXPECT_EQ(RecentFiles::files(), QStringList({a}));
    EXPECT_EQ(recentMenu()->actions().size(), 1);
}

// A .kdt dropped on the window opens as 開く opens it; anything else is refused with a message
// and the project stays.
TEST_F(Files, DroppedProjectOpensAndOtherFilesAreRefused) {
    const QString project = sampleCopy("dropped.kdt");
    const QString other = dir.filePath("notes.txt");
    QFile(other).open(QIODevice::WriteOnly);
    struct Case {
        const char* what;
        QList<QUrl> urls;
        bool opens;
        const char* message;
    };
    const Case cases[] = {
        {"text file",
         {QUrl::fromLocalFile(other)},
         false,
         "notes.txt」はプロジェクトファイル（.kdt）ではない"},
        {"two files", {QUrl::fromLocalFile(project), QUrl::fromLocalFile(other)}, false, "一度に1つ"},
        {"missing .kdt", {QUrl::fromLocalFile(dir.filePath("gone.kdt"))}, false, "gone.kdt」はプロジェクト"},
        {"project", {QUrl::fromLocalFile(project)}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws.projectFile.clear();
        hooks.messages.clear();
        drop(c.urls);
        EXPECT_EQ(ws.projectFile, c.opens ? project.toStdString() : std::string());
        if (c.message) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_NE(hooks.messages.front().find(c.message), std::string::npos) << hooks.messages.front();
        } else {
            EXPECT_TRUE(hooks.messages.empty());
        }
    }
    EXPECT_EQ(form->windowTitle(), "dropped.kdt[*] — Vantrel");

    // Unsaved changes: asked first, and a キャンセル keeps the project.
    ws.projectFile.clear();
    ws.modified = true;
    hooks.choice = vantrel::UnsavedChoice::Cancel;
    drop({QUrl::fromLocalFile(project)});
    EXPECT_EQ(hooks.questions.size(), 1u);
    EXPECT_EQ(ws.projectFile, "");
}

// Closing with unsaved changes asks 保存 / 保存しない / キャンセル; the window closes only after
// a save that succeeded, or when the changes are let go.
TEST_F(Files, CloseQuestionSavesFirstOrStays) {
    using vantrel::UnsavedChoice;
    struct Case {
        const char* what;
        bool hasFile;  // the project has a current file
        bool writable;
        UnsavedChoice choice;
        bool closes, written;
    };
    const Case cases[] = {
        {"save", true, true, UnsavedChoice::Save, true, true},
        {"don't save", true, true, UnsavedChoice::Discard, true, false},
        {"cancel", true, true, UnsavedChoice::Cancel, false, false},
        {"save fails", true, false, UnsavedChoice::Save, false, false},
        {"never saved, dialog cancelled", false, true, UnsavedChoice::Save, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->show();
        const QString path = sampleCopy("close.kdt");
        ASSERT_TRUE(vantrel::openProject(ws, path.toStdString()));
        deleteFirstEntry();
        ASSERT_TRUE(ws.modified);
        if (!c.hasFile) ws.projectFile.clear();
        if (!c.writable) ws.projectFile = dir.filePath("gone/close.kdt").toStdString();
        const QByteArray before = bytes(path);
        hooks.questions.clear();
        hooks.messages.clear();
        hooks.choice = c.choice;
        bool closed = false;
        {
            DialogUser user;  // cancels the save dialog
            closed = form->close();
        }
        EXPECT_EQ(closed, c.closes);
        ASSERT_EQ(hooks.questions.size(), 1u);
        EXPECT_NE(hooks.questions.front().find("」には保存されていない変更があります。保存しますか？"),
                  std::string::npos);
        EXPECT_EQ(bytes(path) != before, c.written);
        EXPECT_EQ(ws.modified, !c.written);
        EXPECT_EQ(hooks.messages.size(), c.writable ? 0u : 1u);
    }
}

// Opening another project with unsaved changes: 保存 writes them to the current file first.
TEST_F(Files, OpeningAnotherProjectCanSaveFirst) {
    const QString first = sampleCopy("first.kdt"), second = sampleCopy("second.kdt");
    ASSERT_TRUE(vantrel::openProject(ws, first.toStdString()));
    const QByteArray before = bytes(first);
    deleteFirstEntry();
    hooks.choice = vantrel::UnsavedChoice::Save;
    drop({QUrl::fromLocalFile(second)});
    EXPECT_NE(bytes(first), before);
    EXPECT_EQ(ws.projectFile, second.toStdString());
    EXPECT_FALSE(ws.modified);
}

// Size, position and the design-check dock's place come back in the next window.
TEST_F(Files, WindowStateComesBackInTheNextWindow) {
    const QSize designSize = form->size();
    form->restoreWindowState();  // nothing kept yet
    EXPECT_EQ(form->size(), designSize);

    auto* dock = form->findChild<QDockWidget*>("CheckDock");
    form->addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->show();
    form->resize(900, 600);
    QApplication::processEvents();
    const QSize left = form->size();
    ASSERT_NE(left, designSize);
    ASSERT_TRUE(form->close());

    form.reset();
    makeWindow();
    form->restoreWindowState();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->size(), left);
    dock = form->findChild<QDockWidget*>("CheckDock");
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(form->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
}

}  // namespace
