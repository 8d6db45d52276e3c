// Printing from the main window: the preview of the view on screen and the PDF file.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "mainwindow.h"
#include "print/pagelayout.h"
#include "support/window_fixture.h"
#include "window/views.h"

namespace {

// Creates the application on the first call and returns it on every later one; each SetUp calls it
// before making the window.
QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_print_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the print dialogs' platform parts outlive the tests.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Every confirmation is answered yes and messages are kept for the tests instead of being shown.
// tablesChanged dereferences form, so form must point at the window before any table changes.
struct QuietHooks : vantrel::UiHooks {
    MainWindow* form = nullptr;
    std::vector<std::string> messages;
    bool confirm(const std::string&) override { return true; }
    void message(const std::string& text) override { messages.push_back(text); }
    void tablesChanged() override { form->refresh(); }
};

// Acts on the modal dialog that comes up with `act`, once, then stops.
class User : public QObject {
public:
    // The dialogs run their own event loop and block the test's call until they close, so the
    // timer checks for the active modal widget every 20 ms. act returns false for a widget it does
    // not handle or that is not ready yet, and the next tick tries again.
    explicit User(std::function<bool(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && act_(w)) timer_.stop();
        });
        timer_.start();
    }

private:
    std::function<bool(QWidget*)> act_;
    QTimer timer_;
};

class PrintWindow : public vantrel::testing::MainWindowTest<QuietHooks> {
protected:
    // Before each test, shows the window and opens the sample project with the registry file. A
    // failed open ends the test before its body runs; refresh makes the views show the loaded
    // tables.
    void SetUp() override {
        app();
        makeWindow();
        form->show();
        ASSERT_TRUE(
            vantrel::mainwindow::FormActivate(ws, std::string(VANTREL_SOURCE_DIR) + "/build/vantrel",
                                              std::string(VANTREL_SOURCE_DIR) + "/examples/sample.kdt",
                                              std::string(VANTREL_SOURCE_DIR) + "/data/KIJYUNDATA.qmr"));
        form->refresh();
    }
    // A missing action is recorded as a non-fatal failure naming it, and the null pointer is still
    // returned.
    QAction* action(const char* name) {
        auto* a = form->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
};

TEST_F(PrintWindow, PreviewShowsThePagesOfTheViewOnScreen) {
    EXPECT_EQ(action("PrintAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    form->findChild<QPushButton*>("Button12")->click();  // 盤負荷リスト
    ASSERT_EQ(ws.view.marker, vantrel::Marker::PanelList);
    // The page count the preview must show is worked out by calling layOut directly on the view's
    // shape with a default PageSetup, once for each per-panel setting.
    for (bool perPanel : {false, true}) {
        SCOPED_TRACE(perPanel);
        action("PanelPerPageAction")->setChecked(perPanel);
        const int expected =
            int(vantrel::print::layOut(vantrel::print::shapeOfView(ws, perPanel), vantrel::print::PageSetup{})
                    .pages.size());
        int shown = -1;
        QString title;
        User user([&](QWidget* w) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
            if (!preview) return false;
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            if (!widget) return false;
            // Makes the widget build its pages now, so that pageCount counts them. Rejecting then
            // closes the preview without printing, which lets trigger return.
            widget->updatePreview();
            shown = widget->pageCount();
            title = preview->printer()->docName();
            preview->reject();
            return true;
        });
        action("PrintAction")->trigger();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(title, QString::fromUtf8("盤負荷リスト"));
    }
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(PrintWindow, PdfOfTheViewOnScreenWhereTheUserSaysOrAMessage) {
    form->findChild<QPushButton*>("Button7")->click();  // 負荷別集計
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gui_print";
    std::filesystem::create_directories(dir);
    struct Case {
        std::string typed;    // the name given in the save dialog
        std::string written;  // the file expected, "" for none
        bool message;         // a failure box
    };
    // The first case has no extension, so ".pdf" is added. The second names a folder that does not
    // exist, so no file is written and a failure box must name the typed path.
    const std::vector<Case> cases = {
        {(dir / "type").string(), (dir / "type.pdf").string(), false},  // the extension is added
        {(dir / "no such folder" / "x.pdf").string(), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString suggested, box;
        User user([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                suggested = dialog->selectedFiles().value(0);
                dialog->selectFile(QString::fromStdString(c.typed));
                // The name is written into the field the user types in as well as selected, so
                // accept gets this name whichever of the two the dialog reads.
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    name->setText(QString::fromStdString(c.typed));
                QMetaObject::invokeMethod(dialog, "accept");
                // The timer keeps running after the save dialog, to catch the failure box that may
                // come next.
                return false;  // a message box may follow
            }
            if (auto* b = qobject_cast<QMessageBox*>(w)) {
                box = b->text();
                b->accept();
                return true;
            }
            return false;
        });
        action("PdfAction")->trigger();
        // Handles the events that the closed dialogs left behind before the results are checked.
        QApplication::processEvents();
        // Only the end of the name is checked, since the folder it is proposed in may vary: the
        // project's base name joined to the view's title.
        EXPECT_TRUE(QFileInfo(suggested).fileName().endsWith(QString::fromUtf8("sample_負荷別集計.pdf")))
            << suggested.toStdString();
        if (!c.written.empty()) {
            // Only the first five bytes are compared with the PDF signature; if the file is
            // missing, the read fails and head stays five NULs, so the check fails.
            std::ifstream f(c.written, std::ios::binary);
            std::string head(5, '\0');
            f.read(head.data(), 5);
            EXPECT_EQ(head, "%PDF-");
        }
        EXPECT_EQ(!box.isEmpty(), c.message) << box.toStdString();
        if (c.message) {
            EXPECT_TRUE(box.contains(QString::fromStdString(c.typed))) << box.toStdString();
        }
    }
}

}  // namespace
