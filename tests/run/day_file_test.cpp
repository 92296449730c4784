// Day files gathered for a run (DayFileBatch) must end as the appends of every race leave them.
#include "run/DayFile.h"
#include "run/RunState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gf {
namespace {

TEST(DayFileBatch, GatheredDayFilesEndAsTheirAppendsLeaveThem) {
    test::TempDir direct, gathered;
    RunState plain{AppFolder(direct.folder())}, batched{AppFolder(gathered.folder())};
    DayFileBatch batch;
    batched.DayFiles = &batch;
    // Files an earlier run left: each is started anew the first time the run meets it.
    for (const test::TempDir* dir : {&direct, &gathered}) {
        test::Spit(*dir / "DAY/a.csv", "an earlier run's day, longer than this one's\r\n");
        test::Spit(*dir / "DAY/other.txt", "not a day file of this run\r\n");
    }
    auto write = [&](const char* name, const char* header, const char* rows) {
        for (RunState* s : {&plain, &batched}) WriteDayFile(*s, s->Folder / name, header, rows);
    };
    write("DAY/a.csv", "head a\r\n", "race 1\r\n");
    write("DAY/b.csv", "head b\r\n", "race 1\r\n");
    write("DAY/a.csv", "head a\r\n", "race 2\r\n");
    // Written out midway (as a long run does past its limit), then added to again.
    EXPECT_TRUE(batch.Flush().empty());
    EXPECT_EQ(test::Slurp(gathered / "DAY/a.csv"), "head a\r\nrace 1\r\nrace 2\r\n");
    write("DAY/b.csv", "head b\r\n", "race 2\r\n");
    write("DAY/a.csv", "head a\r\n", "race 3\r\n");  // a day met again after another
    write("NEW/c.csv", "", "only rows\r\n");
    EXPECT_FALSE(batch.Append(gathered / "DAY/other.txt", "x"));  // not started by the batch
    EXPECT_TRUE(batch.Flush().empty());
    for (const char* name : {"DAY/a.csv", "DAY/b.csv", "NEW/c.csv", "DAY/other.txt"})
        EXPECT_EQ(test::Slurp(gathered / name), test::Slurp(direct / name)) << name;
    EXPECT_EQ(test::Slurp(gathered / "DAY/b.csv"), "head b\r\nrace 1\r\nrace 2\r\n");

    // A file that cannot be written is named; the others are written all the same.
    std::filesystem::create_directories(gathered / "BAD/x.csv");
    DayFileBatch failing;
    batched.DayFiles = &failing;
    batched.keys.StartedDayFiles.clear();
    WriteDayFile(batched, gathered / "BAD/x.csv", "", "row\r\n");
    WriteDayFile(batched, gathered / "DAY/d.csv", "", "row\r\n");
    const auto failures = failing.Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("x.csv"), std::string::npos) << failures[0];
    EXPECT_EQ(test::Slurp(gathered / "DAY/d.csv"), "row\r\n");
}

}  // namespace
}  // namespace gf
