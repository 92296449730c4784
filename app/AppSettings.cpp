/*
 * Turns settings.ini into a Settings value and writes one setting, the feed folder, back to it.
 * What cannot be used on reading becomes a notice inside the Settings, for the program to show at
 * start-up. FirstStartAdvice judges the Settings that ReadSettingsFile returned, so it runs
 * second. SaveFeedFolder changes the file alone: a Settings already read keeps its old folder.
 * Reading and writing share one convention, that a relative folder counts from the installation
 * folder.
 */
#include "AppSettings.h"

#include "common/IniText.h"
#include "common/FileIo.h"
#include "common/StagedFiles.h"
#include "intake/StartUp.h"

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <utility>

namespace gf {

namespace fs = std::filesystem;

namespace {

// Leaves `field` alone when the key is missing, so the default set in Settings survives; a value
// that is found replaces it.
void Take(const IniText& ini, const char* section, const char* key, std::string& field) {
    if (const std::string* v = ini.Find(section, key)) field = *v;
}

std::string UnderApp(const std::string& folder, const std::string& appFolder) {
    // An empty folder must stay empty, since FirstStartAdvice takes that as "not set"; joined to
    // appFolder it would name the installation folder itself.
    if (folder.empty()) return folder;
    fs::path p(folder);
    return p.is_absolute() ? folder : (fs::path(appFolder) / p).string();
}

// Why the save folder setting is not used, "" when it is: the folder lies below the
// installation folder, written relative to it without "..", and is a folder of its own, so that
// JV-Data is not mixed into the installation folder itself or into an output folder.
std::string SaveFolderProblem(const std::string& folder, const std::string& appFolder) {
    const fs::path p(folder);
    const bool absolute = p.has_root_name() || p.has_root_directory();
    // Both forms are reduced to a path relative to the installation folder, so the checks below
    // serve either: with appFolder /opt/gf, "/opt/gf/KAIME" and "KAIME" both give "KAIME". This is
    // done on the text alone, so the folder need not exist yet.
    fs::path target = absolute ? p.lexically_normal().lexically_relative(fs::path(appFolder).lexically_normal())
                               : p.lexically_normal();
    if (!target.empty() && !target.has_filename()) target = target.parent_path();  // "KAIME/"
    // An empty result means that no relative path leads from one to the other, as with different
    // root names.
    if (target.empty() || *target.begin() == "..") return "インストールフォルダの外を指す";
    if (target == ".") return "インストールフォルダそのものを指し、JV-Data がそこに混ざる";
    // Only a path of one part can be an output folder itself.
    if (std::distance(target.begin(), target.end()) == 1)
        for (const char* output : kOutputFolders)
            if (target == output) return "出力フォルダ " + std::string(output) + " を指し、JV-Data がその出力ファイルに混ざる";
    // Comes after the checks on the target, so an absolute path gets this reason only when its
    // place would have been acceptable.
    if (absolute) return "絶対パスで書かれている";
    // Looks at the path as written, because normalising hides the dots: "A/../JVSAVE" has become
    // "JVSAVE" in `target` and passed the checks above.
    for (const fs::path& part : p)
        if (part == "..") return "「..」を含む";
    return "";
}

// Everything except an empty value, "0" and "false" in any ASCII case counts as true, so "FALSE"
// is false but "no" is true.
bool IsTrue(std::string v) {
    for (char& c : v)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return !v.empty() && v != "0" && v != "false";
}

std::string LineNumbers(const std::vector<int>& lines) {
    std::string text;
    for (int n : lines) text += (text.empty() ? "" : "、") + std::to_string(n) + " 行目";
    return text;
}

}  // namespace

Settings ReadSettingsFile(const std::string& path, const std::string& appFolder) {
    Settings s;
    const auto bytes = ReadFileBytes(path);
    // A missing file is a normal first start and gives no notice here; FirstStartAdvice speaks
    // about it. Only a file that is there but unreadable is reported.
    if (!bytes) {
        if (bytes.Unreadable())
            s.notices.push_back("settings.ini を読めないため、設定はすべて既定のままです。" + bytes.Error().Message());
        return s;
    }
    const IniText ini = ParseIni(*bytes);
    if (!ini.unreadableLines.empty())
        s.notices.push_back("settings.ini の次の行は読めないため使いません：" + LineNumbers(ini.unreadableLines));

    Take(ini, "JVLink", "FeedFolder", s.jvFeedFolder);
    s.jvFeedFolder = UnderApp(s.jvFeedFolder, appFolder);
    // The save folder is written: it must be a folder of its own below the installation folder.
    std::string save;
    Take(ini, "JVLink", "SaveFolder", save);
    // `why` is empty both for a usable folder and for one not set, and the latter leaves
    // jvSaveFolder empty. A refused value is never stored, only quoted in the notice.
    if (const std::string why = save.empty() ? "" : SaveFolderProblem(save, appFolder); why.empty())
        s.jvSaveFolder = UnderApp(save, appFolder);
    else
        s.notices.push_back("settings.ini の [JVLink] SaveFolder は" + why + "ため使いません：" + save +
                            "。JV-Data を保存する専用のフォルダを、インストールフォルダからの相対パスで「..」を使わずに書いて下さい"
                            "（例：SaveFolder=JVSAVE）。");
    if (const std::string* v = ini.Find("JVLink", "AllLocal")) s.jvAllLocal = IsTrue(*v);
    Take(ini, "JVLink", "SoftwareId", s.softwareId);
    Take(ini, "JVLink", "OddsSoftwareId", s.oddsSoftwareId);
    Take(ini, "JVLink", "InstallerProgram", s.installerProgram);
    Take(ini, "Web", "HitRateBlogUrl", s.hitRateBlogUrl);
    Take(ini, "Web", "FactorWeightSiteUrl", s.factorWeightSiteUrl);
    WebSiteSettings& w = s.site;
    // The first entry spells out std::pair to fix the element type for the braced rest. Each
    // pointer leads into s.site, so Take writes straight to the result; a new site key needs just
    // one more entry.
    for (auto [name, field] : {std::pair{"SiteAddress", &w.SiteAddress},
                               {"SiteNameJapanese", &w.SiteNameJapanese},
                               {"SiteNameSectionPath", &w.SiteNameSectionPath},
                               {"ContactMailAddress", &w.ContactMailAddress},
                               {"FooterNoticeLine", &w.FooterNoticeLine},
                               {"AdClientId", &w.AdClientId},
                               {"SideAdSlotId", &w.SideAdSlotId},
                               {"TopAdSlotId", &w.TopAdSlotId},
                               {"AdScriptAddress", &w.AdScriptAddress},
                               {"AnalyticsSecurePrefix", &w.AnalyticsSecurePrefix},
                               {"AnalyticsPlainPrefix", &w.AnalyticsPlainPrefix},
                               {"AnalyticsScriptLocation", &w.AnalyticsScriptLocation},
                               {"AnalyticsAccountId", &w.AnalyticsAccountId}})
        Take(ini, "Web", name, *field);
    Take(ini, "Web", "SiteAccount", s.siteAccount);
    return s;
}

std::string FirstStartAdvice(const std::string& appFolder, const Settings& settings) {
    // The error_code overloads keep a file system error from throwing: the query then answers
    // false and the user gets advice instead.
    std::error_code ec;
    const std::string ini = (fs::path(appFolder) / "settings.ini").string();
    std::string missing;
    // The order matters: each test assumes that the earlier ones found nothing, and the first hit
    // gives the message. A path that exists but is a file is told apart before the last branch
    // calls the folder missing.
    if (!fs::exists(ini, ec))
        missing = ini + " がありません。";
    else if (settings.jvFeedFolder.empty())
        missing = ini + " の [JVLink] に FeedFolder がありません。";
    else if (fs::exists(settings.jvFeedFolder, ec) && !fs::is_directory(settings.jvFeedFolder, ec))
        missing = ini + " の [JVLink] FeedFolder の " + settings.jvFeedFolder + " はフォルダではありません。";
    else if (!fs::is_directory(settings.jvFeedFolder, ec))
        missing = ini + " の [JVLink] FeedFolder のフォルダ " + settings.jvFeedFolder + " がありません。";
    if (missing.empty()) return {};
    return missing +
           "settings.ini の [JVLink] に FeedFolder=<JV-Data のフォルダ> と書くか、設定ボタンでフォルダを選んで下さい。"
           "gf-synthweek --out <新しいフォルダ> で、生成した一週間分のデータと settings.ini の入ったフォルダを作れます。";
}

std::string FeedFolderSetting(const std::string& appFolder, const std::string& feedFolder) {
    std::error_code appError, feedError;
    // Resolves symbolic links and dots in the part that exists, so that two spellings of one place
    // compare as equal.
    const fs::path app = fs::weakly_canonical(fs::path(appFolder), appError);
    const fs::path feed = fs::weakly_canonical(fs::path(feedFolder), feedError);
    if (appError || feedError) return feedFolder;
    const fs::path relative = feed.lexically_relative(app);
    // With the installation in /opt/gf, /opt/gf/JVFEED is written as "JVFEED", while /data/JV
    // would come out as "../../data/JV" and is written in full.
    if (relative.empty() || *relative.begin() == "..") return feed.string();
    return relative.string();
}

std::string SaveFeedFolder(const std::string& path, const std::string& appFolder, const std::string& feedFolder) {
    const std::string notSaved = "JV-Data フォルダの設定を保存できません。";
    // A missing file is made with the one line; one there that cannot be read is left as it is.
    std::string text;
    try {
        text = ReadFileBytes(path).OrEmptyWhenMissing();
    } catch (const std::exception& e) {
        return notSaved + e.what();
    }
    // The new text is complete before anything is written, so a refused value leaves the file as
    // it was.
    const std::optional<std::string> changed =
        WithIniValue(text, "JVLink", "FeedFolder", FeedFolderSetting(appFolder, feedFolder));
    if (!changed) return notSaved + "フォルダの名前に制御文字が含まれています。";
    try {
        // Commit comes last: if writing the temporary file throws, the settings file has not been
        // replaced.
        StagedFiles file({fs::path(path)});
        WriteFileBytes(file.Temporary(0), *changed);
        file.Commit();
    } catch (const std::exception& e) {
        return notSaved + e.what();
    }
    return "";
}

// A new JV-Link starts from these values; a folder chosen later reaches an existing one through
// its SetConfig.
FileJvLinkConfig JvLinkConfigOf(const Settings& settings) {
    FileJvLinkConfig c;
    c.feedFolder = settings.jvFeedFolder;
    c.saveFolder = settings.jvSaveFolder;
    c.allLocal = settings.jvAllLocal;
    return c;
}

}  // namespace gf
