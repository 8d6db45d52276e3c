#pragma once

// The window's way to paper: the print preview with the platform's print dialog, and the PDF
// file. Both draw through printout::paintView.

class QWidget;

namespace vantrel {
class Workspace;
}

// "印刷...": the marked view in the print preview (zoom, page set-up, printing with a page
// range), A4 landscape to begin with.
void runPrintPreview(QWidget* parent, const vantrel::Workspace& ws, bool panelPerPage);

// "PDF出力...": asks where to save the marked view as PDF (beside the project, named after it
// and the view) and writes it. A failure is shown in a message box; the chosen file is then
// left as it was.
void runPdfExport(QWidget* parent, const vantrel::Workspace& ws, bool panelPerPage);
