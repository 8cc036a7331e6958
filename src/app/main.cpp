#include "MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folvara"));
    QApplication::setOrganizationName(QStringLiteral("Folvara"));
    QApplication::setApplicationVersion(QStringLiteral(FOLVARA_VERSION));

    MainWindow window;
    window.show();
    return QApplication::exec();
}
