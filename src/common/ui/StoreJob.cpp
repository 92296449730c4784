#include "common/ui/StoreJob.h"

#include "common/ui/WindowHost.h"

#include <QAbstractButton>
#include <QPointer>

#include <exception>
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
// How the running store job ended, as reported.
JobEnd reportedEnd = JobEnd::Normal;
ProblemReport reportedFailures;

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

void ReportStoreJobEnd(JobEnd end, const ProblemReport& failures) {
    if (!running) return;
    reportedEnd = end;
    reportedFailures = failures;
}

bool RunStoreJob(const std::function<void()>& job, const StoreJobEndText& end) {
    if (running) return false;
    struct Scope {
        const StoreJobEndText& end;
        explicit Scope(const StoreJobEndText& e) : end(e) {
            running = true;
            reportedEnd = JobEnd::Normal;
            reportedFailures = {};
            DisableAll();
        }
        ~Scope() {
            // A job that throws did not end normally.
            if (std::uncaught_exceptions() > 0 && reportedEnd == JobEnd::Normal) reportedEnd = JobEnd::Failed;
            if (end.host && !end.box.empty()) {
                if (reportedEnd != JobEnd::Normal)
                    end.host->SetText(end.box, UnfinishedJobText(end.job, reportedEnd, reportedFailures));
                else if (!end.normalText.empty())
                    end.host->SetText(end.box, end.normalText);
            }
            FlushControls();
            running = false;
            EnableAgain();
        }
    } scope(end);
    job();
    return true;
}

}  // namespace gf
