#pragma once

#include <QMainWindow>

#include "window/workspace.h"

// The main window: shows the workspace's tables and forwards events to its commands.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(vantrel::Workspace& ws, QWidget* parent = nullptr);

private:
    vantrel::Workspace& ws_;
};
