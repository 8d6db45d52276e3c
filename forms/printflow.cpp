/*
 * Turns the window's print and PDF commands into calls on printout: the preview dialog asks for
 * pages through paintRequested and gets them from printout::paintView, and the PDF export picks a
 * path and hands it to printout::writePdf. Both only read the workspace.
 */
#include "printflow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <exception>

#include "model/errors.h"
#include "printout.h"

using vantrel::Workspace;

namespace {

// A project named *.kdt, in any letter case, puts the PDF beside it as <base>_<view title>.pdf;
// any other name gives <view title>.pdf in the home directory. For example, /work/a.kdt with view
// title T gives /work/a_T.pdf.
QString defaultPdfPath(const Workspace& ws) {
    const QFileInfo project(QFile::decodeName(QByteArray::fromStdString(ws.fileName)));
    const bool named = project.suffix().compare("kdt", Qt::CaseInsensitive) == 0;
    const QString dir = named ? project.absolutePath() : QDir::homePath();
    const QString view = QString::fromStdString(std::string(vantrel::print::viewTitle(ws.view.marker)));
    return QDir(dir).filePath((named ? project.completeBaseName() + "_" : QString()) + view + ".pdf");
}

}  // namespace

void runPrintPreview(QWidget* parent, const Workspace& ws, bool panelPerPage) {
    QPrinter printer(QPrinter::HighResolution);
    printout::setUpDevice(printer, {});
    printer.setDocName(QString::fromStdString(std::string(vantrel::print::viewTitle(ws.view.marker))));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName("PrintPreview");
    preview.setWindowTitle(QString::fromUtf8("印刷プレビュー"));
    const QString date = printout::today();
    // The date is taken once, so every repaint the preview asks for shows the same date; ws is
    // captured by reference, which is sound because exec() runs the dialog within this call.
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview,
        [&ws, panelPerPage, date](QPrinter* p) { printout::paintView(*p, ws, panelPerPage, date); });
    preview.exec();
}

void runPdfExport(QWidget* parent, const Workspace& ws, bool panelPerPage) {
    const char* title = "PDF出力";
    QString path =
        QFileDialog::getSaveFileName(parent, QString::fromUtf8(title), defaultPdfPath(ws), "PDF (*.pdf)");
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
    printout::Options options;
    options.panelPerPage = panelPerPage;
    try {
        printout::writePdf(ws, QFile::encodeName(path).toStdString(), options);
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, QString::fromUtf8(title), QString::fromUtf8(e.what()));
    }
}
