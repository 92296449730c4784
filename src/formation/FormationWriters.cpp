/*
 * Puts this library's two file-writing functions into the table of per-race writers.
 */
#include "formation/FormationWriters.h"

#include "formation/LineupPcFile.h"
#include "formation/TwiFile.h"

namespace gf {

void AddFormationWriters(RaceWriterSet& w) {
    w.WriteLineupPcFile = WriteLineupPcFile;
    w.WriteTwiFile = WriteTwiFile;
}

}  // namespace gf
