// The weekly road from ① to ⑤ on a generated tiny week, through the program's real windows:
// ① download, ② structure processing, ③ the expanded-structure window, ④ the fix to the day
// before, ⑤ the build and calculation. The expanded files are checked at the fields each step
// is responsible for; a second ⑤ in the same window and ⑤ in a fresh window give the same files.
#include "AppSettings.h"
#include "Program.h"

#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/ui/VKQNW8DEXPDTHISWEEKNZ.h"
#include "intake/FileJvLink.h"
#include "common/ui/WindowState.h"
#include "intake/ui/VKQF1THISWEEKNZ.h"
#include "support/TempDir.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Feed.h"
#include "ui/UiTestKit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::TempDir;

std::vector<std::string> Records(const fs::path& path, std::size_t length) {
    RecordFile file(path, length);
    std::vector<std::string> out;
    for (std::size_t n = 1, count = file.Count(); n <= count; ++n) out.push_back(file.Read(n));
    return out;
}

using test::Text;

// The files ⑤ writes.
std::map<std::string, std::string> FilesOfCalculation(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "UMAGOTOEXTHISWEEKN"))
        files[e.path().filename().string()] = Slurp(e.path());
    for (const char* name : {"OPTION1N/KYOSOBATHISWEEK.dat", "OPTION1N/HAHAUMATHISWEEK.dat"})
        files[name] = Slurp(dir / name);
    return files;
}

bool IsJra(std::string_view record) {
    const std::string_view venue = ExpandedField(record, "VenueCode");
    return venue >= "01" && venue <= "10";
}
bool HasSurface(std::string_view record) {
    const std::string_view t = ExpandedField(record, "TrackCode");
    return IsJra(record) && ((t >= "10" && t <= "29") || (t >= "50" && t <= "59"));
}

TEST(WeeklyRoad, GeneratedTinyWeekFromDownloadToCalculation) {
    TempDir dir;
    const synth::Week week = synth::WriteInstallation(
        dir.path(), {synth::Size::Tiny, synth::Phase::Results, 21},
        {synth::WriteFeedAndSettings, [](const synth::Week& w, const fs::path& d) { synth::WriteFactorSet(d, w); }});
    SetAppFolder(dir.folder());
    const Settings settings = ReadSettingsFile((dir / "settings.ini").string(), dir.folder());
    RecordingHost host;
    Program program(host, settings, [&] { return std::make_unique<FileJvLink>(JvLinkConfigOf(settings)); });
    VKQF1THISWEEKNZ& main = program.MainWindow();
    main.SetProgressInterval(1);

    QTest::mouseClick(main.Command2, Qt::LeftButton);  // ①
    ASSERT_EQ(main.DialogResult, 0);
    ASSERT_GT(main.UmRecordCount, 0);
    QTest::mouseClick(main.Command4, Qt::LeftButton);  // ②
    ASSERT_EQ(host.LastText("VKQF1THISWEEKNZ.Text4"), "構造体処理終了  " + std::to_string(week.horses.size()));

    // The run files as ② left them, for the checks of ④.
    std::map<std::string, std::vector<std::string>> runsBefore;
    for (const auto& h : week.horses)
        runsBefore[h.pedigreeNumber] = Records(dir / ("UMAGOTOTHISWEEKN/" + h.pedigreeNumber + ".dat"), 555);

    QTest::mouseClick(main.Command6, Qt::LeftButton);  // ③
    auto windows = main.findChildren<VKQNW8DEXPDTHISWEEKNZ*>();
    ASSERT_EQ(windows.size(), 1);
    VKQNW8DEXPDTHISWEEKNZ& window = *windows[0];
    ASSERT_TRUE(window.isVisible());
    ASSERT_TRUE(window.Command1->isEnabled()) << host.Messages().front();

    QTest::mouseClick(window.Command3, Qt::LeftButton);  // ④
    ASSERT_EQ(Text(window.Text1), "前日固定終了");
    QTest::mouseClick(window.Command1, Qt::LeftButton);  // ⑤
    ASSERT_EQ(Text(window.Text3), "計算終了") << Text(window.Text2);
    EXPECT_TRUE(host.Messages().empty());

    // The sources of the build.
    const RecordLayout& se = HorseRunRecordLayout();
    const RecordLayout& um = HorseMasterRecordLayout();
    const RecordLayout& ks = JockeyMasterRecordLayout();
    const RecordLayout& ra = RaceDetailRecordLayout();
    std::unordered_map<std::string, std::string> masters, jockeys, races;
    for (auto& r : Records(dir / "UMTHISWEEKNNEW.dat", 1609)) masters[std::string(um.Get(r, "PedigreeNumber"))] = r;
    for (const char* f : {"KSTHISWEEKN.dat", "OPTION1N/KS20200101NEW.dat"})
        for (auto& r : Records(dir / f, 4161)) jockeys[std::string(ks.Get(r, "JockeyCode"))] = r;
    const auto raceRecords = Records(dir / "RATHISWEEKNNEW.dat", 1272);
    for (const auto& r : raceRecords) races[RaceKeyText(r)] = r;
    std::set<std::string> paid;
    for (const auto& r : Records(dir / "HRTHISWEEKN.dat", 719)) paid.insert(RaceKeyText(r));
    ASSERT_FALSE(paid.empty());

    // ④: every race with a payout is fine and good.
    for (const auto& r : raceRecords) {
        if (!paid.contains(RaceKeyText(r))) continue;
        EXPECT_EQ(std::string(ra.Get(r, "WeatherCode")) + std::string(ra.Get(r, "TurfGoingCode")) +
                      std::string(ra.Get(r, "DirtGoingCode")),
                  "111");
    }

    std::size_t horsesChecked = 0, lastRecordsWeighed = 0;
    for (const auto& h : week.horses) {
        SCOPED_TRACE(h.pedigreeNumber);
        const auto runs = Records(dir / ("UMAGOTOTHISWEEKN/" + h.pedigreeNumber + ".dat"), 555);
        const auto ex = Records(dir / ("UMAGOTOEXTHISWEEKN/" + h.pedigreeNumber + "EX.dat"), kExpandedRecordLength);
        ASSERT_FALSE(runs.empty());
        const std::size_t n = runs.size();
        const bool late = n >= 2 && se.Get(runs[n - 1], "CreationDate") < se.Get(runs[n - 2], "CreationDate");
        ASSERT_EQ(ex.size(), late ? n - 1 : n);

        // ④ on this week's entry.
        const auto& before = runsBefore[h.pedigreeNumber];
        EXPECT_EQ(se.Get(runs[n - 1], "BodyWeight"), n >= 2 ? se.Get(before[n - 2], "BodyWeight") : "440");
        EXPECT_EQ(se.Get(runs[n - 1], "TimeDifference"), "0000");

        const std::string& master = masters.at(h.pedigreeNumber);
        for (std::size_t r = 0; r < ex.size(); ++r) {
            const std::string& rec = ex[r];
            SCOPED_TRACE(r + 1);
            for (const char* f : {"CreationDate", "RaceYear", "RaceMonthDay", "VenueCode", "RaceNumber", "HorseNumber",
                                  "PedigreeNumber", "JockeyCode", "BodyWeight", "RunTime", "Last3FTime"})
                EXPECT_EQ(ExpandedField(rec, f), se.Get(runs[r], f)) << f;
            EXPECT_EQ(ExpandedField(rec, "BirthDate"), um.Get(master, "BirthDate"));
            EXPECT_EQ(ExpandedField(rec, "Sire.BreedingNumber"), um.Get(master, "Pedigree.BreedingNumber", 0));
            EXPECT_EQ(ExpandedField(rec, "DamFoalOrder").size(), 2u);
            EXPECT_NE(ExpandedField(rec, "DamFoalOrder"), "00");  // the generated link file holds every foal
            auto race = races.find(RaceKeyText(runs[r]));
            ASSERT_NE(race, races.end());
            for (const char* f : {"Distance", "TrackCode", "WeatherCode", "RegisteredCount"})
                EXPECT_EQ(ExpandedField(rec, f), ra.Get(race->second, f)) << f;
            EXPECT_EQ(ExpandedField(rec, "JockeyBirthDate"),
                      ks.Get(jockeys.at(std::string(se.Get(runs[r], "JockeyCode"))), "BirthDate"));

            // Every record's indexes; codes and actual speeds of the last four.
            if (HasSurface(rec)) {
                for (std::size_t k = 1; k <= FactorItemCount; ++k)
                    EXPECT_TRUE(ToWhole(GetCategoryIndexText(rec, k)).has_value()) << k;
            }
            if (r + 4 >= ex.size() && HasSurface(rec)) {
                EXPECT_TRUE(IsDigits(GetSpeedText(rec, ActualOverallSpeedText), 7));
                EXPECT_NE(GetItemCode(rec, 1), std::string(9, ' '));
            }
        }
        // The ranking speed of this week's entry is the sum of its whole-race weights.
        const std::string& last = ex.back();
        if (HasSurface(last)) {
            float sum = 0.0f;
            for (std::size_t k = 1; k <= FactorItemCount; ++k) {
                const float w = GetModelValue(last, OverallWeightsBase + k);
                if (k == 1 || std::fabs(w) <= 20.0f) sum += w;
            }
            EXPECT_EQ(GetModelValue(last, CompositePredictedSpeed), sum);
            EXPECT_GT(sum, 30.0f);
            ++lastRecordsWeighed;
        }
        ++horsesChecked;
    }
    EXPECT_EQ(horsesChecked, week.horses.size());
    EXPECT_GT(lastRecordsWeighed, 0u);

    // This week's statistics: the shipped records of the week's horses and dams, in file order.
    auto copyOf = [&](const char* from, std::size_t length, const std::set<std::string>& keys) {
        std::string expected;
        for (const auto& r : Records(dir / from, length))
            if (keys.contains(r.substr(0, 10))) expected += r;
        return expected;
    };
    std::set<std::string> horseKeys, damKeys;
    for (const auto& h : week.horses) {
        horseKeys.insert(h.pedigreeNumber);
        damKeys.insert(week.dams[static_cast<std::size_t>(h.dam)].breedingNumber);
    }
    EXPECT_EQ(Slurp(dir / "OPTION1N/KYOSOBATHISWEEK.dat"), copyOf("OPTION1N/KYOSOBA.dat", 228, horseKeys));
    EXPECT_EQ(Slurp(dir / "OPTION1N/HAHAUMATHISWEEK.dat"), copyOf("OPTION1N/HAHAUMA.dat", 402, damKeys));
    EXPECT_FALSE(Slurp(dir / "OPTION1N/KYOSOBATHISWEEK.dat").empty());

    // ⑤ again in the same window, then in a fresh window: the same files.
    const auto first = FilesOfCalculation(dir);
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    EXPECT_TRUE(FilesOfCalculation(dir) == first);
    QTest::mouseClick(main.Command6, Qt::LeftButton);
    windows = main.findChildren<VKQNW8DEXPDTHISWEEKNZ*>();
    ASSERT_EQ(windows.size(), 2);
    VKQNW8DEXPDTHISWEEKNZ* fresh = windows[0] == &window ? windows[1] : windows[0];
    QTest::mouseClick(fresh->Command1, Qt::LeftButton);
    EXPECT_EQ(Text(fresh->Text3), "計算終了");
    EXPECT_TRUE(FilesOfCalculation(dir) == first);
}

}  // namespace
}  // namespace gf
