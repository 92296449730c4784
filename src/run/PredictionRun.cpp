#include "run/PredictionRun.h"

#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "run/DayFile.h"

#include <cstddef>
#include <initializer_list>

namespace gf {

namespace {

// One line: what, the count and the first such problem.
void Note(std::string& text, const char* what, std::size_t count, const std::string& first) {
    if (count == 0) return;
    if (!text.empty()) text += "\n";
    text += std::string(what) + " " + std::to_string(count) + " 件（" + first + "）";
}

// The same for the problems of one part of the job, all of the kinds counted.
void Note(std::string& text, const char* what, std::size_t count, const ProblemReport& problems) {
    Note(text, what, count, problems.First());
}

// The same for some kinds of a part's problems: the part's first when they are all its
// problems, else the first of the first kind met.
void Note(std::string& text, const char* what, const ProblemReport& problems,
          std::initializer_list<const char*> kinds) {
    std::size_t count = 0;
    std::string first;
    for (const char* kind : kinds) {
        count += problems.Of(kind);
        if (first.empty()) first = problems.FirstOf(kind);
    }
    Note(text, what, count, count == problems.count ? problems.First() : first);
}

}  // namespace

std::string PredictionRunReport::ProblemText() const {
    using List = RaceListReport;
    using Writers = RaceWritersReport;
    if (!refused.empty()) return refused;
    std::string text = list.nothingListed;
    if (!list.codeTableLoaded) Note(text, "コード表読込失敗", 1, list.problems);
    if (!list.codeTableProblem.empty()) {
        ProblemReport garbled;
        garbled.Add(list.codeTableProblem);
        Note(text, "コード表の行の乱れ", 1, garbled);
    }
    Note(text, "レース一覧で飛ばしたもの", list.problems,
         {List::kSkippedRecord, List::kSkippedRaceId, List::kRaceWithoutHeader});
    Note(text, "書けなかったレース一覧のファイル", list.problems, {List::kFileFailure});
    Note(text, "レースファイル作成で飛ばしたもの", runners.problems, {RaceRunnerBuildReport::kSkipped});
    Note(text, "書けなかったレースファイル", runners.problems, {RaceRunnerBuildReport::kFileFailure});
    Note(text, "予想できなかったレース", loop.problems, {RaceLoopReport::kSkippedRace});
    Note(text, "予想したが一部のファイルに書き出さなかったレース", loop.problems, {RaceLoopReport::kPartlyWritten});
    Note(text, "書けなかったファイル", loop.problems, {RaceLoopReport::kFileFailure});
    Note(text, "中断した書き出し", writers.problems.Of(Writers::kWriterFailure) + writers.problems.Of(Writers::kRateTableFailure),
         writers.problems);
    return text;
}

namespace {

void Flush(RunState& state, RaceWritersReport& report) {
    for (std::string& failure : state.DayFiles.Flush()) {
        report.unwritten.Add("日別ファイル: " + failure);
        report.problems.Add(RaceWritersReport::kWriterFailure, "日別ファイル: " + failure);
    }
}

}  // namespace

PredictionRunReport RunPrediction(RunState& state, Host& host, const RaceWriterSet& writers) {
    PredictionRunReport report;
    const std::filesystem::path store = state.Folder.path();
    StepRun step(store, RoadStep::Prediction);
    report.refused = step.Refusal();
    // The real-time files may be missing (deleted at start-up), as may a horse's expanded file.
    if (report.refused.empty()) {
        const std::string problem = WeekStoreProblem(store, {kRaceDetails, kHorseRuns});
        if (!problem.empty()) report.refused = LaterJobRefusal(StepJob(RoadStep::Prediction), problem);
    }
    if (!report.refused.empty()) {
        host.Message(report.refused);
        return report;
    }
    // Noted until the run has written every file it makes.
    try {
        step.Begin();
    } catch (const std::exception& e) {
        report.refused = std::string(StepJob(RoadStep::Prediction)) + "を行いません。" + e.what();
        host.Message(report.refused);
        return report;
    }
    // The race list leaves the runner files to their build, which writes each whole, once; the
    // day files gather their lines and are written whole at the end, once each.
    report.list = ListRaces(state, false);
    if (!report.list.unread.empty()) {
        // A file the run reads whole is there but could not be read: nothing is written, and
        // the note stays naming it.
        report.refused = "予想を中止しました。" + report.list.unread;
        step.Stopped(report.list.unread);
        host.Message(report.refused);
        return report;
    }
    if (!report.list.nothingListed.empty()) host.Message(report.list.nothingListed);
    report.runners = BuildRaceRunnerFiles(state, true);
    report.loop = RunRaceLoop(state, host, [&](RunState& s, const RaceInHand& race) {
        FinishRace(s, race, writers, report.writers);
        if (s.DayFiles.PendingBytes() > kDayFileBatchLimit) Flush(s, report.writers);
    });
    Flush(state, report.writers);
    // A file not written keeps the note, naming the first; a writer abandoned on bad data does
    // not: the run again would meet the same data, and the report names it.
    ProblemReport& unwritten = report.unwritten;
    const auto take = [&](const ProblemReport& problems, const char* kind) {
        unwritten.AddMany(problems.Of(kind), problems.FirstOf(kind));
    };
    take(report.list.problems, RaceListReport::kFileFailure);
    take(report.runners.problems, RaceRunnerBuildReport::kFileFailure);
    take(report.loop.problems, RaceLoopReport::kFileFailure);
    unwritten.Merge(report.writers.unwritten);
    try {
        step.End(unwritten.First());
    } catch (const std::exception& e) {
        report.writers.problems.Add(RaceWritersReport::kWriterFailure, e.what());
        unwritten.Add(e.what());
    }
    return report;
}

}  // namespace gf
