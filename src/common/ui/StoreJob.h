#pragma once
// Jobs that read or rewrite the weekly store run one at a time. While one runs, every button
// that starts such a job, in every open window, is disabled, so a click served by the job's
// event pump cannot start a second job inside the first; on every way out of the job the
// buttons are enabled again as their windows have them.
#include <functional>

class QAbstractButton;

namespace gf {

// Marks a button as starting a store job. `update` is its window's own enabling of its buttons,
// which must keep the button disabled while StoreJobRunning(); it runs when a job ends (without
// one the button is simply enabled again). A button made while a job runs is disabled at once.
void MarkStoreJobButton(QAbstractButton* button, std::function<void()> update = {});
// True while a store job runs.
bool StoreJobRunning();
// Runs `job` as the store job; does nothing and gives false while another one runs.
bool RunStoreJob(const std::function<void()>& job);

}  // namespace gf
