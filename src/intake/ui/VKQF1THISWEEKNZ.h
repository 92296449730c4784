#pragma once
// The start-up window: it stays open while the program runs.
#include <QMainWindow>

namespace gf {

class VKQF1THISWEEKNZ : public QMainWindow {
    Q_OBJECT
public:
    explicit VKQF1THISWEEKNZ(QWidget* parent = nullptr);
};

}  // namespace gf
