#include "exportflow.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <exception>
#include <optional>

#include "model/errors.h"
#include "output/builtworkbook.h"
#include "output/workbook.h"
#include "window/export.h"
#include "window/views.h"
#include "window/workspace.h"

using vantrel::Workspace;

namespace {

const char* const kTitle = "エクセル変換";

// The project's name with .xlsx, in the project's folder; without a project file, the date
// in the home folder.
QString defaultSavePath(const Workspace& ws) {
    const QFileInfo project(QFile::decodeName(QByteArray::fromStdString(ws.fileName)));
    if (project.suffix().compare("kdt", Qt::CaseInsensitive) != 0)
        return QDir(QDir::homePath()).filePath(QDate::currentDate().toString("yyyyMMdd") + ".xlsx");
    return QDir(project.absolutePath()).filePath(project.completeBaseName() + ".xlsx");
}

}  // namespace

void runExport(QWidget* parent, Workspace& ws) {
    ws.optionsGroupVisible = false;
    if (QMessageBox::warning(parent, kTitle, "エクセル変換しますか？", QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::Yes) != QMessageBox::Yes) {
        ws.ui->tablesChanged();
        return;
    }

    // The export ends in the pickup view, whether it is carried out or not: the registry view
    // must not stay open under it.
    vantrel::closeRegistryView(ws);
    // Where to save comes first: the long build runs only for a file the user chose.
    QString path = QFileDialog::getSaveFileName(parent, "エクセルファイルの保存", defaultSavePath(ws),
                                                "Excel ブック (*.xlsx)");
    if (path.isEmpty()) {
        ws.ui->tablesChanged();
        return;
    }
    if (!path.endsWith(".xlsx", Qt::CaseInsensitive)) path += ".xlsx";

    std::optional<vantrel::BuiltWorkbook> built;
    try {
        built.emplace();
        vantrel::buildWorkbook(ws, *built);
    } catch (const vantrel::ExportCancelled& e) {
        ws.ui->tablesChanged();
        QMessageBox::information(parent, kTitle, QString::fromUtf8(e.what()));
        return;
    } catch (const std::exception& e) {
        ws.ui->tablesChanged();
        QMessageBox::critical(parent, kTitle,
                              QString("エクセル変換できませんでした。\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    ws.ui->tablesChanged();

    try {
        built->saveAs(QFile::encodeName(path).toStdString());
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, kTitle, QString::fromUtf8(e.what()));
        return;
    }
    if (const std::string cut = vantrel::cutCellsMessage(built->cutCells()); !cut.empty())
        ws.ui->message(cut);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        QMessageBox::information(parent, kTitle,
                                 QString("エクセルファイルを保存しました。表計算ソフトで開いてください。\n%1")
                                     .arg(QString::fromStdString(vantrel::shownText(path.toStdString()))));
}
