#pragma once

// The view on screen on paper: one paint routine for the print preview, the printer and the
// PDF file. The pages come from core/print's layout; this file draws them with QPainter.

#include <QString>
#include <string>

#include "print/pagelayout.h"
#include "window/workspace.h"

class QPagedPaintDevice;

namespace printout {

struct Options {
    vantrel::print::Paper paper = vantrel::print::Paper::A4;
    bool landscape = true;
    bool panelPerPage = false;  // the panel views: every panel on a new page
};

// Gives the device the paper, the orientation and the 10 mm margins of the options.
void setUpDevice(QPagedPaintDevice& device, const Options& options);

// Paints the marked view's table on the device in its present page layout (its paper and
// margins decide the room), one page after the other. `date` goes into the page header.
// Returns the number of pages.
int paintView(QPagedPaintDevice& device, const vantrel::Workspace& ws, bool panelPerPage,
              const QString& date);

// Writes the marked view as a PDF file through the atomic writer: the target is replaced only
// when the whole file is written. Throws vantrel::FileError naming the path. Returns the
// number of pages.
int writePdf(const vantrel::Workspace& ws, const std::string& path, const Options& options);

// Today's date as the page header shows it.
QString today();

}  // namespace printout
