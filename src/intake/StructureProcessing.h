#pragma once
// Structure processing (②): turns the week's race, horse-run and horse-master files, which
// the weekly download leaves in delivery order with repeats, into the sorted one-record-per-key
// NEW and NEWd files, the horse and dam lists and one run file per horse.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Problems.h"

namespace gf {

// Sorts keys(first) .. keys(last) ascending by ordinal (byte) comparison and applies every
// exchange to index as well. A recursive quicksort, not stable: its exact exchanges decide which
// of several equal keys ends last, and so which record the de-duplicating write keeps. Callers
// fill positions 1..N (position 0 stays empty) and call it with first = 1, last = N, index(p) = p.
void SortKeysWithIndex(std::vector<std::string>& keys, std::vector<long>& index, long first, long last);

// The input record numbers that survive the de-duplicating write of keys 1..N (position 0 is the
// empty key), sorted in place with their index: one per distinct key, in key order; of a run of
// equal keys the one the sort left last survives.
std::vector<long> SortAndKeepLast(std::vector<std::string>& keys);

// Names of the status boxes the job writes through its host (besides the main window's Label1).
inline constexpr std::string_view kMainText4 = "VKQF1THISWEEKNZ.Text4";
inline constexpr std::string_view kKouzouText1 = "KOUZOUTAIZ.Text1";

// Fixed texts of the job.
inline constexpr std::string_view kStructureStartText = "構造体処理を開始しました。しばらくお待ちください。。。。。。。";
inline constexpr std::string_view kStructureEndText = "構造体処理終了";
inline constexpr std::string_view kStructureText1 = "中止処理を選択した場合、中止処理終了が出ますので暫くお待ち下さい。";

// Places a run in the runs of its horse (records 1.. in order): over the first of the first 200
// stored runs with the same run identity (race date, race number, horse number and pedigree
// number) and a version date (creation date) not later than its own, else as a new last
// record. Returns the record number it took.
std::size_t PlaceHorseRun(std::vector<std::string>& runs, std::string run);

struct StructureOptions {
    // The factor-weight installer, relative to the installation folder; started (without
    // waiting) only when the factor-weight set is missing and the program exists.
    std::string installer = "NEWSFX.EXE";
};

struct StructureResult {
    std::size_t raceRecords = 0;     // RATHISWEEKNNEW.dat
    std::size_t runRecords = 0;      // SETHISWEEKNNEW.dat
    std::size_t horseRecords = 0;    // UMTHISWEEKNNEW.dat (= lines of KETTONUMTHISWEEKN.dat)
    std::size_t damLines = 0;        // HAHAHANNUMTHISWEEKN.dat
    std::size_t masterRecords = 0;   // UMTHISWEEKN.dat, repeats included (the end text's count)
    std::size_t horseRunFiles = 0;   // run files made anew in UMAGOTOTHISWEEKN
    // Horses of the list whose pedigree number is not 10 letters or digits: no run file. The
    // first as the list's bytes (CP932).
    ProblemReport skippedHorses;
    // Steps (or records) skipped after an I/O failure.
    ProblemReport failures;
};

// The whole job, as the load work of the structure-processing window: the factor-weight check,
// the start text, steps over the files under `folder`, and the end texts. Failures from the
// race step on are skipped step by step and counted; the end text then says so.
StructureResult RunStructureProcessing(Host& host, const AppFolder& folder, const StructureOptions& options = {});

// Tests only: called before the job changes a file, with the file's path. A hook that throws
// anything but a std::exception stops the job there as a kill would.
void SetStructureWriteHook(std::function<void(std::string_view file)> hook);

}  // namespace gf
