/*
 * Runs one store job at a time behind the global `running`, with the marked buttons disabled for
 * its length. Scope objects do the setting up and the clearing, so a job that throws passes
 * through the same closing steps as one that returns. Meanwhile ReportJobEnd records how the job
 * ended, and EndTextScope turns that into the last status text. The state is plain globals without
 * a lock, so all calls belong on the GUI thread.
 */
#include "common/ui/StoreJob.h"

#include "common/ui/WindowHost.h"

#include <QAbstractButton>
#include <QPointer>

#include <exception>
#include <utility>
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

// How the running job ended, as reported; `reporting` while a job with an end text runs.
bool reporting = false;
JobEnd reportedEnd = JobEnd::Normal;
ProblemReport reportedFailures;

// Sets a job's end text from its report on every way out of it; a job run inside another keeps
// the outer job's report apart.
class EndTextScope {
public:
    // `end` is kept by reference and must outlive the scope. The outer report is saved first, so a
    // RunJob inside a store job starts from a normal end with no failures.
    explicit EndTextScope(const JobEndText& end)
        : end_(end), outerReporting_(reporting), outerEnd_(reportedEnd), outerFailures_(std::move(reportedFailures)) {
        reporting = true;
        reportedEnd = JobEnd::Normal;
        reportedFailures = {};
    }
    ~EndTextScope() {
        // A job that throws did not end normally.
        if (std::uncaught_exceptions() > 0 && reportedEnd == JobEnd::Normal) reportedEnd = JobEnd::Failed;
        if (end_.host && !end_.box.empty()) {
            // With a normal end and an empty normalText neither branch runs, and the job's own
            // last text stays.
            if (reportedEnd != JobEnd::Normal)
                end_.host->SetText(end_.box, UnfinishedJobText(end_.job, reportedEnd, reportedFailures));
            else if (!end_.normalText.empty())
                end_.host->SetText(end_.box, end_.normalText);
        }
        reporting = outerReporting_;
        reportedEnd = outerEnd_;
        reportedFailures = std::move(outerFailures_);
    }
    EndTextScope(const EndTextScope&) = delete;
    EndTextScope& operator=(const EndTextScope&) = delete;

private:
    const JobEndText& end_;
    bool outerReporting_;
    JobEnd outerEnd_;
    ProblemReport outerFailures_;
};

void DisableAll() {
    for (const Marked& m : MarkedButtons())
        if (m.button) m.button->setEnabled(false);
}

void EnableAgain() {
    std::vector<Marked>& buttons = MarkedButtons();
    std::erase_if(buttons, [](const Marked& m) { return m.button.isNull(); });
    const std::vector<Marked> live = buttons;  // an update may mark or drop buttons
    for (const Marked& m : live) {
        // An update earlier in this loop may have destroyed this button; the copied QPointer then
        // reads null.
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

void ReportJobEnd(JobEnd end, const ProblemReport& failures) {
    if (!reporting) return;
    reportedEnd = end;
    reportedFailures = failures;
}

bool RunStoreJob(const std::function<void()>& job, const JobEndText& end) {
    if (running) return false;
    struct Scope {
        Scope() {
            running = true;
            DisableAll();
        }
        ~Scope() {
            FlushControls();
            // Must come before EnableAgain: the updates ask StoreJobRunning() and would otherwise
            // leave their buttons disabled.
            running = false;
            EnableAgain();
        }
    } scope;
    // Declared after `scope`, so it is destroyed first: the end text is set before ~Scope flushes
    // the held values and enables the buttons.
    EndTextScope endText(end);
    job();
    return true;
}

void RunJob(const std::function<void()>& job, const JobEndText& end) {
    struct Flush {
        ~Flush() { FlushControls(); }
    } flush;
    // Destroyed before `flush`, so the end text is among the values flushed.
    EndTextScope endText(end);
    job();
}

}  // namespace gf
