#pragma once
// Jobs that read or rewrite the weekly store run one at a time. While one runs, every button
// that starts such a job, in every open window, is disabled, so a click served by the job's
// event pump cannot start a second job inside the first; on every way out of the job each
// button comes back as its window last set it.
#include <functional>

class QAbstractButton;

namespace gf {

// Marks a button as starting a store job. A button made while a job runs is disabled at once.
void MarkStoreJobButton(QAbstractButton* button);
// True while a store job runs.
bool StoreJobRunning();
// Runs `job` as the store job; does nothing and gives false while another one runs.
bool RunStoreJob(const std::function<void()>& job);

}  // namespace gf
