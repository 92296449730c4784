// The program: the start-up window in the installation folder.
#include "QtHost.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    gf::QtHost host;
    gf::VKQF1THISWEEKNZ window;
    window.show();
    return app.exec();
}
