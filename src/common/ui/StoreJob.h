#pragma once
// Jobs that read or rewrite the weekly store run one at a time. While one runs, every button
// that starts such a job, in every open window, is disabled, so a click served by the job's
// event pump cannot start a second job inside the first; on every way out of the job the
// buttons are enabled again as their windows have them.
#include "common/Host.h"

#include <functional>
#include <string>

class QAbstractButton;

namespace gf {

// Marks a button as starting a store job. `update` is its window's own enabling of its buttons,
// which must keep the button disabled while StoreJobRunning(); it runs when a job ends (without
// one the button is simply enabled again). A button made while a job runs is disabled at once.
void MarkStoreJobButton(QAbstractButton* button, std::function<void()> update = {});
// True while a store job runs.
bool StoreJobRunning();
// Where a job's last status text goes: `box` of `host` shows `normalText` (when not empty) after
// a normal end, and UnfinishedJobText(`job`, ...) after a failure or a cancel that the job
// reported, or when it threw. Without a host the job's own texts stay.
struct JobEndText {
    Host* host = nullptr;
    std::string box;
    std::string job;
    std::string normalText;
};

// Runs `job` as the store job; does nothing and gives false while another one runs. Whatever
// the job held back on the screen is shown when it ends, after its end text.
bool RunStoreJob(const std::function<void()>& job, const JobEndText& end = {});
// Runs a job that reads no store file the same way, its end text set as above.
void RunJob(const std::function<void()>& job, const JobEndText& end);
// Called by the running job, or by a window it opens, when it did not end normally; the last
// report counts. Outside RunStoreJob and RunJob it does nothing.
void ReportJobEnd(JobEnd end, const ProblemReport& failures = {});

}  // namespace gf
