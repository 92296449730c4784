#pragma once
// Showing the system's windows the two ways the main window does, and finding the open ones.
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace gf {

// Single instance: made when missing (its load work runs in its constructor), shown modeless
// and brought up. A closed window is deleted, so the next show loads it anew.
template <class W, class Make>
W* ShowSingleInstance(QPointer<W>& slot, Make make) {
    if (!slot) {
        slot = make();
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

// A new instance on every call: its load work (the whole job) runs in its constructor; it is
// shown modeless and deletes itself when closed. The caller need not keep the window returned.
template <class Make>
auto RunNewWindow(Make make) {
    auto* w = make();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

// The open top-level windows of class W, in the order Qt keeps them.
template <class W>
std::vector<W*> OpenWindows() {
    std::vector<W*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<W*>(w)) out.push_back(x);
    return out;
}

}  // namespace gf
