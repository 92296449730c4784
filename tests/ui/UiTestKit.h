#pragma once
// Helpers of the window and end-to-end tests: pictures, clicks, texts, open windows and the
// progress dialog.
#include "common/ui/ShowWindow.h"
#include "common/ui/WindowPicture.h"
#include "intake/ui/VKQF2THISWEEKNZ.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace gf::test {

// Saves a picture of the widget as <name>.png when GF_SCREENSHOTS names a folder.
inline void Snap(QWidget& w, const std::string& name) {
    const char* dir = std::getenv("GF_SCREENSHOTS");
    if (!dir || !*dir) return;
    SaveWindowPicture(w, std::filesystem::path(dir) / (name + ".png"));
}

inline std::string Utf8(const QString& s) { return s.toStdString(); }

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
