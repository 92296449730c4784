#include "common/ui/StoreJob.h"

#include <QAbstractButton>
#include <QPointer>

#include <vector>

namespace gf {

namespace {

struct Marked {
    QPointer<QAbstractButton> button;
    std::function<void()> update;
};

std::vector<Marked>& MarkedButtons() {
    static std::vector<Marked> buttons;
    return buttons;
}

bool running = false;

void DisableAll() {
    for (const Marked& m : MarkedButtons())
        if (m.button) m.button->setEnabled(false);
}

void EnableAgain() {
    std::vector<Marked>& buttons = MarkedButtons();
    std::erase_if(buttons, [](const Marked& m) { return m.button.isNull(); });
    const std::vector<Marked> live = buttons;  // an update may mark or drop buttons
    for (const Marked& m : live) {
        if (!m.button) continue;
        if (m.update)
            m.update();
        else
            m.button->setEnabled(true);
    }
}

}  // namespace

void MarkStoreJobButton(QAbstractButton* button, std::function<void()> update) {
    MarkedButtons().push_back({button, std::move(update)});
    if (running) button->setEnabled(false);
}

bool StoreJobRunning() { return running; }

bool RunStoreJob(const std::function<void()>& job) {
    if (running) return false;
    struct Scope {
        Scope() {
            running = true;
            DisableAll();
        }
        ~Scope() {
            running = false;
            EnableAgain();
        }
    } scope;
    job();
    return true;
}

}  // namespace gf
