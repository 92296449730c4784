#include "intake/ui/VKQF1THISWEEKNZ.h"

namespace gf {

VKQF1THISWEEKNZ::VKQF1THISWEEKNZ(QWidget* parent) : QMainWindow(parent) {
    setObjectName("VKQF1THISWEEKNZ");
    setWindowTitle(QString::fromUtf8("VKQNW8DZ1 Gable Fern 今週予想    Ver.2024.10.15Z (2019.1.4-2024.7.29　BASE)"));
    resize(960, 640);
}

}  // namespace gf
