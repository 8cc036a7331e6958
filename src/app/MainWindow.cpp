/*
 * Builds a 1024 by 700 window whose entire content is one centred text label.
 */
#include "MainWindow.h"

#include <QLabel>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Folvara"));
    auto *label = new QLabel(QStringLiteral("Folvara"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1024, 700);
}
