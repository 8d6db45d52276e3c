// vantrel: the window program.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "window/views.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // One font for Latin and Japanese text alike.
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(13);
    QApplication::setFont(font);
    // Qt's own texts (the Yes and No of questions, the file dialogs) in Japanese, like ours.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    vantrel::Workspace ws;
    TForm1 form1(ws);  // runs FormCreate
    vantrel::createForms(ws);
    TForm2 fixtureForm(ws, &form1);
    TForm3 form3(ws, &form1);
    fixtureForm.setKeypad(&form3);
    TForm4 entryForm(ws, &form1);
    form1.setForms(&fixtureForm, &entryForm);
    form1.show();

    // First activation: the standard registry file next to the program, then the project
    // named as first argument.
    const QStringList args = QCoreApplication::arguments();
    const std::string project = args.size() > 1 ? args.at(1).toStdString() : std::string();
    QTimer::singleShot(
        0, &form1, [&] { form1.startUp(QCoreApplication::applicationFilePath().toStdString(), project); });
    return app.exec();
}
