#pragma once
// The state and jobs of one expanded-structure window: the factor tables its load reads, this
// week's horse list, ④ (the fix to the day before) and ⑤ (the statistics copies, the expanded
// files made anew, the build and the calculation). The window only forwards its clicks here.
#include "common/AppFolder.h"
#include "common/FileStamp.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "common/Problems.h"
#include "expanded/DayBeforeFix.h"
#include "expanded/ExpandedBuild.h"
#include "expanded/ExpandedCalculation.h"
#include "expanded/FactorTable.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

inline constexpr std::string_view kCalculationStartText = "計算を開始しました。標準で約10分かります。。。。。。";
inline constexpr std::string_view kCalculationEndText = "計算終了";
inline constexpr std::string_view kExpandedRecordBar = "VKQNW8DEXPDTHISWEEKNZ.ProgressBar4";

// The message for a factor file that cannot be loaded: the file and the reason.
std::string FactorFileFailureMessage(const FactorFileError& error);

struct CalculationOutcome {
    bool started = false;            // false when the store, its lists or the factor files could not be read
    std::size_t dams = 0;            // entries of HAHAHANNUMTHISWEEKN.dat
    std::size_t horses = 0;          // valid entries of KETTONUMTHISWEEKN.dat
    std::size_t skippedHorses = 0;   // entries that are not a pedigree number: no file touched
    std::size_t damCopies = 0;       // records of HAHAUMATHISWEEK.dat
    std::size_t horseCopies = 0;     // records of KYOSOBATHISWEEK.dat
    BuildResult build;
    CalculationResult calculation;
    ProblemReport failures;          // everything that failed or was skipped, all steps together
};

class ExpandedSession {
public:
    explicit ExpandedSession(AppFolder folder) : folder_(std::move(folder)) {}

    const AppFolder& Folder() const { return folder_; }

    // The window's load: the turf, dirt and jumps factor tables. A file that cannot be loaded
    // brings a message naming it and the reason; ⑤ is then unavailable. True when loaded.
    bool Load(Host& host);
    // ⑤ is available: the factor tables are loaded.
    bool CanCalculate() const { return SurfaceFactorTables.has_value(); }

    // ④.
    DayBeforeOutcome FixDayBefore(Host& host);
    // ⑤: the start text, the store checked (one that cannot be read brings one message naming
    // the file, and nothing is written), the factor files checked again, the dam and horse lists
    // read (one there that cannot be read stops the job with a message naming it, and nothing
    // is written), the dam list's statistics copy, the horse list's, then every horse's expanded file
    // made anew: built, calculated in memory and written once (empty for a horse without runs);
    // and the end text "計算終了", which names the count and the first case when anything
    // failed. The working copies are cut to the records written. An earlier step left cut off,
    // or structure processing's files of another week, are refused first (StepRun); the job is
    // noted as under way (StepNotes.h) from the reading of its lists until every file it makes
    // is written, and then records the week; a file it could not write or read (a run file or a
    // statistics file there that cannot be read) keeps the note, naming the first.
    CalculationOutcome Calculate(Host& host);

    // This week's horses as ⑤ last read them, and their count.
    std::vector<PedigreeNumber> PedigreeList;
    std::size_t HorseCount() const { return PedigreeList.size(); }
    std::optional<std::array<FactorTable, 3>> SurfaceFactorTables;
    // ⑤ copies the results of the runs still blank (see ExpandedRecordCalculator); off, for a check.
    bool CopyBlankRecords = true;

private:
    // What the factor files were when the tables were loaded: ⑤ loads them again only when
    // one of them has changed since (the tables would come out the same).
    struct FactorFileStamp {
        std::string name;  // relative to the installation folder
        FileStamp stamp;
        friend bool operator==(const FactorFileStamp&, const FactorFileStamp&) = default;
    };
    std::vector<FactorFileStamp> FactorFileStamps() const;

    AppFolder folder_;
    std::vector<FactorFileStamp> loadedStamps_;
};

}  // namespace gf
