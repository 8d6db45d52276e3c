// vantrel: the window program.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "entryform.h"
#include "fixtureform.h"
#include "keypadform.h"
#include "mainwindow.h"
#include "window/views.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2) {
        std::fputs("使い方: vantrel [プロジェクトファイル.kdt]（開けるファイルは1つです）\n", stderr);
        return 2;
    }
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
    MainWindow mainWindow(ws);  // runs FormCreate
    vantrel::createForms(ws);
    FixtureForm fixtureForm(ws, &mainWindow);
    KeypadForm keypadForm(ws, &mainWindow);
    fixtureForm.setKeypad(&keypadForm);
    EntryForm entryForm(ws, &mainWindow);
    mainWindow.setForms(&fixtureForm, &entryForm);
    mainWindow.restoreWindowState();
    mainWindow.show();

    // First activation: the standard registry file next to the program, then the project
    // named as first argument.
    const std::string project = args.size() > 1 ? args.at(1).toStdString() : std::string();
    QTimer::singleShot(0, &mainWindow, [&] {
        mainWindow.startUp(QCoreApplication::applicationFilePath().toStdString(), project);
    });
    return app.exec();
}
