/*
 * Keeps store jobs from overlapping and holds their start buttons disabled meanwhile. RunStoreJob
 * refuses a nested call, otherwise brackets the job with Begin and End on one shared guard. The
 * guard also filters the events of each marked button, so that enabling one during a job is
 * recorded and undone at once.
 */
#include "intake/ui/StoreJob.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

#include <map>
#include <vector>

namespace gf {

namespace {

// Holds the marked buttons disabled while a job runs. A window that enables or disables one
// of them meanwhile is remembered and the button is held disabled; the job's end applies what
// the window last set.
class StoreJobGuard : public QObject {
public:
    static StoreJobGuard& Instance() {
        static StoreJobGuard* guard = new StoreJobGuard;  // lives as long as the program
        return *guard;
    }

    void Mark(QAbstractButton* button) {
        buttons_.emplace_back(button);
        button->installEventFilter(this);
        // Begin has already passed over the list, so a button marked during a job must be held
        // here.
        if (running_) Hold(button);
    }

    bool Running() const { return running_; }

    void Begin() {
        running_ = true;
        for (const auto& b : buttons_)
            if (b) Hold(b);
    }

    void End() {
        // Cleared before the buttons are restored, so the filter no longer acts on their change
        // events. Buttons deleted meanwhile have become null and are dropped from the list.
        running_ = false;
        std::vector<QPointer<QAbstractButton>> live;
        for (const auto& b : buttons_) {
            if (!b) continue;
            Apply(b, wanted_[b.data()]);
            live.push_back(b);
        }
        buttons_ = std::move(live);
        wanted_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && running_ && !applying_) {
            if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
                // WA_ForceDisabled tells what was set on the button itself; isEnabled() would also
                // be false when just a parent is disabled.
                wanted_[b] = !b->testAttribute(Qt::WA_ForceDisabled);
                if (wanted_[b]) Apply(b, false);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Hold(QAbstractButton* b) {
        wanted_[b] = !b->testAttribute(Qt::WA_ForceDisabled);
        Apply(b, false);
    }
    void Apply(QAbstractButton* b, bool enabled) {
        // setEnabled sends EnabledChange at once, back into eventFilter; without the flag the
        // guard would record its own disabling as the window's wish.
        applying_ = true;
        b->setEnabled(enabled);
        applying_ = false;
    }

    std::vector<QPointer<QAbstractButton>> buttons_;
    std::map<QAbstractButton*, bool> wanted_;
    bool running_ = false;
    bool applying_ = false;
};

}  // namespace

void MarkStoreJobButton(QAbstractButton* button) { StoreJobGuard::Instance().Mark(button); }

bool StoreJobRunning() { return StoreJobGuard::Instance().Running(); }

bool RunStoreJob(const std::function<void()>& job) {
    StoreJobGuard& guard = StoreJobGuard::Instance();
    if (guard.Running()) return false;
    // The destructor calls End even when the job throws, so the buttons cannot stay disabled; the
    // exception still reaches the caller.
    struct Scope {
        StoreJobGuard& guard;
        ~Scope() { guard.End(); }
    } scope{guard};
    guard.Begin();
    job();
    return true;
}

}  // namespace gf
