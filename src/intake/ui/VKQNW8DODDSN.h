#pragma once
// The odds set window: its load turns the odds text files named by OddsSourceFlag into the
// per-race odds matrix files in KAIME. Single instance: shown again while open it redoes
// nothing; "オッズセット終了" closes it, so the next show loads it anew.
#include "common/Host.h"
#include "intake/OddsSet.h"

#include <QWidget>

class QPushButton;

namespace gf {

class VKQNW8DODDSN : public QWidget {
    Q_OBJECT
public:
    // The load work runs here. `matrix` defaults to the matrices of the program run, which
    // keep their cells from one load to the next. `host` must outlive the window.
    explicit VKQNW8DODDSN(Host& host, QWidget* parent = nullptr, OddsMatrix* matrix = nullptr);

    void Form_Load();
    void Command1_Click();

    // What the last load did.
    const OddsSetResult& LastResult() const { return result_; }

    QPushButton* Command1;

private:
    Host& host_;
    OddsMatrix& matrix_;
    OddsSetResult result_;
};

}  // namespace gf
