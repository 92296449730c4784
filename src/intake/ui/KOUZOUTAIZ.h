#pragma once
// The structure-processing window: made anew on every click of ②; its load work is the whole
// structure processing, done before the window is shown.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "intake/StructureProcessing.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace gf {

class KOUZOUTAIZ : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load work (Form_Load); the window is not shown yet.
    KOUZOUTAIZ(Host& host, const AppFolder& folder, const StructureOptions& options = {}, QWidget* parent = nullptr);

    // Closes the window; nothing else.
    void Command1_Click();

    const StructureResult& Result() const { return result_; }

    QLineEdit* Text1;
    QPushButton* Command1;

private:
    StructureResult result_;
};

}  // namespace gf
