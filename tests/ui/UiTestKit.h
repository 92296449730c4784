#pragma once
// Helpers of the window and end-to-end tests: pictures, clicks, texts, open windows and the
// progress dialog.
#include "common/Layout.h"
#include "common/ui/GridView.h"
#include "common/ui/ShowWindow.h"
#include "common/ui/WindowPicture.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gf::test {

// Saves a picture of the widget as <name>.png when GF_SCREENSHOTS names a folder.
inline void Snap(QWidget& w, const std::string& name) {
    const char* dir = std::getenv("GF_SCREENSHOTS");
    if (!dir || !*dir) return;
    SaveWindowPicture(w, std::filesystem::path(dir) / (name + ".png"));
}

inline std::string Utf8(const QString& s) { return s.toStdString(); }

// A grid cell's text and colours as its table shows them.
inline std::string Cell(const GridTable* t, int r, int c) { return Utf8(t->model()->index(r, c).data().toString()); }
inline QColor CellBack(const GridTable* t, int r, int c) {
    return t->model()->index(r, c).data(Qt::BackgroundRole).value<QBrush>().color();
}
inline QColor CellFore(const GridTable* t, int r, int c) {
    return t->model()->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color();
}
// The text of a header section: a column's heading (Qt::Horizontal) or a row's (Qt::Vertical).
inline std::string Heading(const GridTable* t, Qt::Orientation o, int section) {
    return Utf8(t->model()->headerData(section, o).toString());
}
inline void ClickCell(GridTable* t, int r, int c) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(r, c)).center());
}

// The texts of a grid that its table does not show whole: a cell's text that with the cell's
// text margins is wider than its column, or a heading wider than its header section (trailing
// blanks draw nothing).
// Each is named "<grid> (row, column) text".
inline std::vector<std::string> CutTexts(const GridTable& t) {
    std::vector<std::string> cut;
    const GridData& g = t.Data();
    const QFontMetricsF cellFont(t.font());
    const QFontMetricsF headFont(t.horizontalHeader()->font());
    const bool headRow = !t.horizontalHeader()->isHidden();
    const bool headCol = !t.verticalHeader()->isHidden();
    for (int c = 0; c < g.Cols; ++c) {
        const int width = c == 0 && headCol ? t.verticalHeader()->width() : t.columnWidth(c);
        for (int r = 0; r < g.Rows; ++r) {
            const bool heading = (r == 0 && headRow) || (c == 0 && headCol);
            const QFontMetricsF& fm = heading ? headFont : cellFont;
            const int margin = heading ? GridHeaderTextMargin(t) : GridCellTextMargin(t);
            const QString text = t.Text(r, c);
            if (fm.horizontalAdvance(QString::fromStdString(std::string(TrimRight(g.Text(r, c))))) + margin > width)
                cut.push_back(Utf8(t.objectName()) + " (" + std::to_string(r) + ", " + std::to_string(c) + ") " +
                              Utf8(text));
        }
    }
    return cut;
}

// The text of a status box.
inline std::string Text(const QLineEdit* box) { return Utf8(box->text()); }

inline void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// The open windows of class W.
template <class W>
std::vector<W*> Windows() {
    return OpenWindows<W>();
}

// Closes every open window but `keep` and lets the closed ones be deleted.
inline void CloseWindowsBut(QWidget& keep) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &keep) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `act` on the progress dialog once it is up, while this object lives.
class OnDialog {
public:
    explicit OnDialog(std::function<void(VKQF2THISWEEKNZ&)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            if (auto* d = qobject_cast<VKQF2THISWEEKNZ*>(QApplication::activeModalWidget())) {
                timer_.stop();
                act(*d);
            }
        });
        // Every pass of the event loop, so the dialog is caught before its first poll.
        timer_.start(0);
    }

private:
    QTimer timer_;
};

}  // namespace gf::test
