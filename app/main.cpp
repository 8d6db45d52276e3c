// vantrel: the window program.
#include <QApplication>
#include <QFont>

#include "Unit1.h"
#include "window/views.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(13);
    QApplication::setFont(font);
    vantrel::Workspace ws;
    TForm1 form1(ws);
    form1.show();
    return app.exec();
}
