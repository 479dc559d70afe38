// The floor of the start-up benchmark: a bare Qt window of the program's
// size, reporting its first paint the way the program does.
#include "platform/FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 700);
    FirstPaintProbe::reportWhenPainted(&window, [] { return true; });
    window.show();
    return app.exec();
}
