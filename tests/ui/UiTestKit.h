#pragma once
// Helpers of the window tests: pictures, clicks, texts and the progress dialog.
#include "intake/ui/VKQF2THISWEEKNZ.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace gf::test {

// Saves a picture of the widget when GF_SCREENSHOTS names a folder.
inline void Snap(QWidget& w, const char* name) {
    const char* dir = std::getenv("GF_SCREENSHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

inline std::string Utf8(const QString& s) { return s.toStdString(); }

inline void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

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
