#pragma once
#include <QMainWindow>

/// The program's first window; it grows into the start window of the application shell.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};
