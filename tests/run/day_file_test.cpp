// The day files of a run (RunState::DayFiles) gather their lines and, written out whenever the
// run flushes them, end as the appends of every race would leave them.
#include "run/DayFile.h"
#include "run/RunState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gf {
namespace {

TEST(DayFileBatch, DayFilesEndAsTheirAppendsLeaveThemWhereverTheRunFlushes) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    // Files an earlier run left: each is started anew the first time the run meets it.
    test::Spit(dir / "DAY/a.csv", "an earlier run's day, longer than this one's\r\n");
    test::Spit(dir / "DAY/other.txt", "not a day file of this run\r\n");
    auto write = [&](const char* name, const char* header, const char* rows) {
        WriteDayFile(s, s.Folder / name, header, rows);
    };
    auto page = [&](const char* rows) { WriteDayFileWithFoot(s, s.Folder / "DAY/page.txt", "<head>\r\n", rows, "<foot>\r\n"); };
    write("DAY/a.csv", "head a\r\n", "race 1\r\n");
    write("DAY/b.csv", "head b\r\n", "race 1\r\n");
    write("DAY/a.csv", "head a\r\n", "race 2\r\n");
    page("race 1\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "DAY/b.csv"));  // gathered until the flush
    // Written out midway (as a long run does past its limit), then added to again.
    EXPECT_TRUE(s.DayFiles.Flush().empty());
    EXPECT_EQ(test::Slurp(dir / "DAY/a.csv"), "head a\r\nrace 1\r\nrace 2\r\n");
    EXPECT_EQ(test::Slurp(dir / "DAY/page.txt"), "<head>\r\nrace 1\r\n<foot>\r\n");
    page("race 2\r\n");  // the foot on disk is cut
    write("DAY/b.csv", "head b\r\n", "race 2\r\n");
    write("DAY/a.csv", "head a\r\n", "race 3\r\n");  // a day met again after another
    page("race 3\r\n");  // the foot in memory is cut
    write("NEW/c.csv", "", "only rows\r\n");
    EXPECT_TRUE(s.DayFiles.Flush().empty());
    EXPECT_EQ(test::Slurp(dir / "DAY/a.csv"), "head a\r\nrace 1\r\nrace 2\r\nrace 3\r\n");
    EXPECT_EQ(test::Slurp(dir / "DAY/b.csv"), "head b\r\nrace 1\r\nrace 2\r\n");
    EXPECT_EQ(test::Slurp(dir / "NEW/c.csv"), "only rows\r\n");
    EXPECT_EQ(test::Slurp(dir / "DAY/page.txt"), "<head>\r\nrace 1\r\nrace 2\r\nrace 3\r\n<foot>\r\n");
    EXPECT_EQ(test::Slurp(dir / "DAY/other.txt"), "not a day file of this run\r\n");

    // A file that cannot be written is named; the others are written all the same.
    std::filesystem::create_directories(dir / "BAD/x.csv");
    write("BAD/x.csv", "", "row\r\n");
    write("DAY/d.csv", "", "row\r\n");
    const auto failures = s.DayFiles.Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("x.csv"), std::string::npos) << failures[0];
    EXPECT_EQ(test::Slurp(dir / "DAY/d.csv"), "row\r\n");
}

}  // namespace
}  // namespace gf
