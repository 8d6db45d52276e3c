#include "exportflow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>

#include "output/workbook_dump.h"

namespace vantrel {
namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "gui_output_tests";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

class CountingUi : public UiHooks {
public:
    void progress(int done, int) override { last = done, ++steps; }
    bool exportRows(int sheet, int, int) override { return sheet != cancelAtSheet; }
    int cancelAtSheet = 0;
    void tablesChanged() override { ++refreshes; }
    int steps = 0, last = -1, refreshes = 0;
};

// Answers the modal dialogs of the export as a user would: the question with `answer`,
// the save dialog with `saveAs`, any other box with OK. Records the texts of the boxes.
class User : public QObject {
public:
    User(QMessageBox::StandardButton answer, QString saveAs) : answer_(answer), saveAs_(std::move(saveAs)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { act(); });
        timer_.start();
    }
    std::vector<QString> boxes;
    bool sawSaveDialog = false;
    int stepsAtSaveDialog = -1;  // progress steps the export had made when the dialog came
    QString proposed;            // the file the save dialog proposed
    CountingUi* ui = nullptr;

private:
    void act() {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes.push_back(box->text());
            if (QAbstractButton* b = box->button(answer_))
                b->click();
            else
                box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            sawSaveDialog = true;
            if (ui) stepsAtSaveDialog = ui->steps;
            if (!dialog->selectedFiles().isEmpty()) proposed = dialog->selectedFiles().front();
            // No name to give: the user cancels the dialog.
            if (saveAs_.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(saveAs_);
            // selectFile leaves the name field alone while it has the focus, which it may
            // have by now: the name is typed there as the user would.
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(QFileInfo(saveAs_).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
        }
    }
    QMessageBox::StandardButton answer_;
    QString saveAs_;
    QTimer timer_;
};

TEST(ExportFlow, YesBuildsSavesAndShowsProgress) {
    app();
    test::TempDir dir;
    Workspace ws;
    CountingUi ui;
    ws.setUi(&ui);
    ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    User user(QMessageBox::Yes, QString::fromStdString(dir / "book"));
    user.ui = &ui;
    runExport(nullptr, ws);
    ASSERT_FALSE(user.boxes.empty());
    EXPECT_EQ(user.boxes[0], "エクセル変換しますか？");
    EXPECT_TRUE(user.sawSaveDialog);
    // The file is chosen before the build, and the project's name in its folder is proposed.
    EXPECT_EQ(user.stepsAtSaveDialog, 0);
    EXPECT_EQ(QFileInfo(user.proposed).fileName(), "small.xlsx");
    EXPECT_EQ(QFileInfo(user.proposed).absolutePath(),
              QFileInfo(QString(VANTREL_TEST_DATA "/output")).absoluteFilePath());
    EXPECT_TRUE(std::filesystem::exists(dir / "book.xlsx"));  // the extension is added
    // Without a program for .xlsx files the user is told where the file is.
    if (user.boxes.size() > 1) {
        EXPECT_TRUE(user.boxes.back().contains("book.xlsx"));
    }
    EXPECT_EQ(ui.steps, 26);
    EXPECT_EQ(ui.last, 0);
    EXPECT_GE(ui.refreshes, 1);
    EXPECT_EQ(ws.ui, &ui);  // the window's own hooks are back
    EXPECT_EQ(ws.marker, Marker::Takeoff);
    const test::WorkbookDump dump(dir / "book.xlsx");
    EXPECT_EQ(dump("登録器具リスト", "B2.value"), "A1");
}

TEST(ExportFlow, NoOnlyHidesTheCheckBox) {
    app();
    Workspace ws;
    CountingUi ui;
    ws.setUi(&ui);
    ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    User user(QMessageBox::No, {});
    runExport(nullptr, ws);
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_FALSE(user.sawSaveDialog);
    EXPECT_FALSE(ws.optionsGroupVisible);
    EXPECT_EQ(ui.steps, 0);
    EXPECT_EQ(ws.divisionFilter.text, "区分");
}

TEST(ExportFlow, AFailedSummaryIsShownAndNothingIsSaved) {
    app();
    Workspace ws;
    CountingUi ui;
    ws.setUi(&ui);
    ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    for (int r = 1; r <= ws.takeoffCount; ++r) ws.takeoff.setCell(pk::total_va, r, "abc");
    test::TempDir dir;
    User user(QMessageBox::Yes, QString::fromStdString(dir / "book.xlsx"));
    runExport(nullptr, ws);
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_TRUE(user.boxes[1].startsWith("エクセル変換できませんでした。")) << user.boxes[1].toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "book.xlsx"));
    EXPECT_FALSE(ws.progressVisible);
    EXPECT_EQ(ws.marker, Marker::Takeoff);
    EXPECT_EQ(ws.ui, &ui);
}

TEST(ExportFlow, CancelSaysSoAndSavesNothing) {
    app();
    Workspace ws;
    CountingUi ui;
    ui.cancelAtSheet = 2;
    ws.setUi(&ui);
    ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    test::TempDir dir;
    User user(QMessageBox::Yes, QString::fromStdString(dir / "book.xlsx"));
    runExport(nullptr, ws);
    ASSERT_EQ(user.boxes.size(), 2u);
    EXPECT_EQ(user.boxes[1], "エクセル変換を中止しました。");
    EXPECT_FALSE(std::filesystem::exists(dir / "book.xlsx"));
    EXPECT_FALSE(ws.progressVisible);
    EXPECT_EQ(ws.marker, Marker::Takeoff);
}

TEST(ExportFlow, CancellingTheSaveDialogBuildsNothing) {
    app();
    Workspace ws;
    CountingUi ui;
    ws.setUi(&ui);
    ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    User user(QMessageBox::Yes, {});
    runExport(nullptr, ws);
    EXPECT_TRUE(user.sawSaveDialog);
    EXPECT_EQ(user.boxes.size(), 1u);  // the question only
    EXPECT_EQ(ui.steps, 0);
    EXPECT_FALSE(ws.progressVisible);
    EXPECT_EQ(ws.ui, &ui);
}

}  // namespace
}  // namespace vantrel
