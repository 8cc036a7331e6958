// A reference of the start-up benchmark: the least a first window with text shows, a menu bar
// of two menus and one line of text. Against the bare window it shows what the font set-up and
// the first menu bar cost any program; started with a program's libraries preloaded, what
// loading those costs.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *menuBar = new QMenuBar(&window);
    menuBar->addMenu(QStringLiteral("File"));
    menuBar->addMenu(QStringLiteral("Edit"));
    layout->setMenuBar(menuBar);
    layout->addWidget(new QLabel(QStringLiteral("Create a new album")));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
