#pragma once
// The prediction run: the whole load work of the results window. On a fresh state it lists the
// races (code table, mode, race list files), builds the race runner files, and runs the race
// loop, which ranks every race, writes its files and hands it to the per-race writers and, in
// results mode, to the day's rate tables.
#include "common/Host.h"
#include "run/RaceList.h"
#include "run/RaceLoop.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "run/RunWriters.h"

#include <string>

namespace gf {

struct PredictionRunReport {
    // When the store could not be read: the message that refused the run, which did nothing;
    // or when a file the run reads whole (the code table, RATHISWEEKNNEW.dat, HRTHISWEEKN.dat)
    // is there but could not be read: the message that stopped it before it wrote any file.
    std::string refused;
    RaceListReport list;
    RaceRunnerBuildReport runners;
    RaceLoopReport loop;
    RaceWritersReport writers;
    // The files the run could not write (its note, too), which keep it noted as cut off; the
    // other problems are of the week's data, which the run again would meet as well.
    ProblemReport unwritten;

    // The refusal, or one line per kind of problem met, with its count and first case; "" when
    // the run met none.
    std::string ProblemText() const;
};

// Runs everything on `state`, which must be new (all members empty), after checking the store
// (RATHISWEEKNNEW.dat, SETHISWEEKNNEW.dat and, for a results week, HRTHISWEEKN.dat): one that
// cannot be read, an earlier step left cut off, or structure processing's or the calculation's
// files of another week (StepRun), brings one message naming it, and nothing is written. The
// run is noted as under way (StepNotes.h) until it has written every file; a file it reads
// whole that is there but cannot be read stops it before it writes any, and a file it could not
// write keeps the note, naming the first (a writer abandoned on bad data does not: it is
// reported, and the run again would meet the same data). The race loop pumps
// events once per race and names the race in the main window's Text5; nothing else is shown.
PredictionRunReport RunPrediction(RunState& state, Host& host, const RaceWriterSet& writers);

}  // namespace gf
