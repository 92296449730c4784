#include "run/PredictionRun.h"

#include <cstddef>

namespace gf {

namespace {

void Note(std::string& text, const char* what, std::size_t count, const std::string& first) {
    if (count == 0) return;
    if (!text.empty()) text += "\n";
    text += std::string(what) + " " + std::to_string(count) + " 件（" + first + "）";
}

}  // namespace

std::string PredictionRunReport::ProblemText() const {
    std::string text;
    if (!list.codeTableLoaded) Note(text, "コード表読込失敗", 1, list.firstProblem);
    if (!list.codeTableProblem.empty()) Note(text, "コード表の行の乱れ", 1, list.codeTableProblem);
    Note(text, "レース一覧で飛ばしたもの",
         list.skippedRecords + list.skippedRaceIds + list.racesWithoutHeader + list.fileFailures, list.firstProblem);
    Note(text, "レースファイル作成で飛ばしたもの", runners.skipped, runners.firstProblem);
    Note(text, "予想できなかったレース", loop.skippedRaces, loop.firstProblem);
    Note(text, "書けなかったファイル", loop.fileFailures, loop.firstProblem);
    Note(text, "中断した書き出し", writers.writerFailures + writers.rateTableFailures, writers.firstProblem);
    return text;
}

PredictionRunReport RunPrediction(RunState& state, Host& host, const RaceWriterSet& writers) {
    PredictionRunReport report;
    report.list = ListRaces(state);
    report.runners = BuildRaceRunnerFiles(state);
    report.loop = RunRaceLoop(state, host, [&](RunState& s) { FinishRace(s, writers, report.writers); });
    return report;
}

}  // namespace gf
