#include "Unit1.h"

TForm1::TForm1(vantrel::Workspace& ws, QWidget* parent) : QMainWindow(parent), ws_(ws) {
    setWindowTitle("Vantrel(Ver1.20)");
}
