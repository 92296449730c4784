/*
 * Serves recorded data files through the JvLink calls: Open or RtOpen builds the entry list, Read
 * loads one entry at a time and hands out its records, and Close ends the open. When a save folder
 * is in use, Open starts a worker thread that copies absent files there, and LoadFile waits for
 * the copy it needs. The mutex covers fetch_, fetched_, fetchFailed_ and fetchDetail_, which both
 * threads use; entries_ stays unchanged while the worker runs, so it is read without the lock.
 * DeleteFile records a damaged file from which the next matching Open resumes.
 */
#include "intake/FileJvLink.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Keys.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>
#include <cstdio>
#include <ctime>

namespace gf {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// Regular files of a folder whose names pass `keep`, in name order. A missing or unreadable
// folder gives none.
std::vector<std::string> FilesOf(const fs::path& folder, const std::function<bool(const std::string&)>& keep) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        std::string name = it->path().filename().string();
        if (keep(name)) names.push_back(std::move(name));
    }
    // Directory iteration has no fixed order; delivery by name and the resume in Open both depend
    // on this sort.
    std::sort(names.begin(), names.end());
    return names;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The size test comes first so that the subtraction cannot wrap around.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Modification time as YYYYMMDDhhmmss (UTC); "" when the file cannot be examined.
std::string Stamp(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return "";
    std::tm tm {};
    if (!gmtime_r(&st.st_mtime, &tm)) return "";
    char text[64];
    // Zero-padded fields of fixed width make text order equal time order, which Open relies on
    // when it takes the maximum; "" sorts before any stamp. For example, tm_year 124, tm_mon 2 and
    // tm_mday 5 at 07:08:09 give "20240305070809".
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

}  // namespace

FileJvLink::FileJvLink(FileJvLinkConfig config, SettingsHook settingsHook)
    : config_(std::move(config)), settingsHook_(std::move(settingsHook)) {}

FileJvLink::~FileJvLink() { StopFetching(); }

int FileJvLink::Init(std::string_view /*softwareId*/) {
    // The stand-in holds no secret and accepts any software identifier.
    initialised_ = true;
    return jvcode::kOk;
}

int FileJvLink::Open(std::string_view dataSpec, std::string_view /*fromTime*/, int /*option*/, int& readCount,
                     int& downloadCount, std::string& lastFileTimestamp) {
    detail_.clear();
    if (!initialised_) return jvcode::kNotInitialised;
    if (open_) return jvcode::kAlreadyOpen;
    // Ids are cut every 4 characters: "RACETCVN" gives RACE and TCVN, while "RACET" is refused. An
    // id without a folder in the feed is no error and adds no files.
    if (dataSpec.empty() || dataSpec.size() % 4 != 0) return jvcode::kBadDataSpec;
    for (std::size_t i = 0; i < dataSpec.size(); i += 4)
        if (!IsAlnum(dataSpec.substr(i, 4), 4)) return jvcode::kBadDataSpec;
    if (!IsFolder(config_.feedFolder)) return BadFeedFolder();

    const bool useSave = !config_.saveFolder.empty() && !config_.allLocal;
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < dataSpec.size(); i += 4) {
        std::string id(dataSpec.substr(i, 4));
        for (auto& name : FilesOf(config_.feedFolder / id, [](const std::string& n) { return EndsWith(n, ".txt"); })) {
            Entry e;
            e.id = id;
            e.source = config_.feedFolder / id / name;
            if (useSave) {
                e.local = config_.saveFolder / id / name;
                std::error_code ec;
                // Presence alone decides: a local copy is not compared with the feed, so removing
                // it is what makes the next open fetch it again.
                e.fetch = !fs::is_regular_file(e.local, ec);
            } else {
                e.local = e.source;
            }
            e.name = std::move(name);
            entries.push_back(std::move(e));
        }
    }

    // After a damaged file was deleted, the same open goes on from that file.
    refetchedName_.clear();
    if (!resumeName_.empty() && resumeSpec_ == dataSpec) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == resumeName_; });
        if (it != entries.end()) {
            // Drops the files before the damaged one: with a, b, c and b damaged, b and c remain.
            entries.erase(entries.begin(), it);
            refetchedName_ = resumeName_;
        }
    }
    // The resume point serves one accepted open only, even when the data specification differs or
    // the file is gone.
    resumeName_.clear();
    resumeSpec_.clear();

    entries_ = std::move(entries);
    open_ = true;
    openSpec_ = std::string(dataSpec);
    file_ = 0;
    fileLoaded_ = false;
    record_ = 0;

    std::string newest;
    int toFetch = 0;
    {
        std::lock_guard lock(mutex_);
        // fetch_ runs parallel to entries_, one state per index. Entries with nothing to copy
        // start as Done.
        fetch_.assign(entries_.size(), Fetch::Done);
        fetched_ = 0;
        fetchFailed_ = false;
        fetchDetail_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].fetch) {
                fetch_[i] = Fetch::Pending;
                ++toFetch;
            }
            newest = std::max(newest, Stamp(entries_[i].source));
        }
    }
    readCount = static_cast<int>(entries_.size());
    downloadCount = toFetch;
    lastFileTimestamp = newest;
    // Started last, because the worker reads entries_ and fetch_ as they were set up above.
    if (toFetch > 0) fetcher_ = std::jthread([this](std::stop_token stop) { FetchAll(stop); });
    return jvcode::kOk;
}

// Real-time files are read straight from the feed, so no worker is started. When no file matches,
// the open still succeeds and the first Read returns 0.
int FileJvLink::RtOpen(std::string_view dataSpec, std::string_view key) {
    detail_.clear();
    if (!initialised_) return jvcode::kNotInitialised;
    if (open_) return jvcode::kAlreadyOpen;
    if (!IsFolder(config_.feedFolder)) return BadFeedFolder();

    std::vector<std::string> names;
    if (dataSpec == "0B30") {
        if (!RaceId::From(key)) return jvcode::kBadKey;
        std::string want = std::string(key) + ".txt";
        names = FilesOf(config_.feedFolder / "0B30", [&](const std::string& n) { return n == want; });
    } else if (dataSpec == "0B12") {
        if (!DateKey::From(key)) return jvcode::kBadKey;
        // The key is matched as a prefix, so one date can bring several files: "20240629" takes
        // both 20240629a.txt and 20240629b.txt.
        names = FilesOf(config_.feedFolder / "0B12",
                        [&](const std::string& n) { return n.rfind(key, 0) == 0 && EndsWith(n, ".txt"); });
    } else {
        return jvcode::kBadDataSpec;
    }

    entries_.clear();
    for (auto& name : names) {
        Entry e;
        e.id = std::string(dataSpec);
        e.source = config_.feedFolder / e.id / name;
        e.local = e.source;
        e.name = std::move(name);
        entries_.push_back(std::move(e));
    }
    {
        std::lock_guard lock(mutex_);
        fetch_.assign(entries_.size(), Fetch::Done);
        fetched_ = 0;
        fetchFailed_ = false;
        fetchDetail_.clear();
    }
    refetchedName_.clear();
    open_ = true;
    openSpec_ = std::string(dataSpec);
    file_ = 0;
    fileLoaded_ = false;
    record_ = 0;
    return jvcode::kOk;
}

// Each call gives one record or one code. Two intact files with 2 and 1 records give length,
// length, -1, length, -1, and then 0 on every further call.
int FileJvLink::Read(std::string& buffer, int& /*size*/, std::string& fileName) {
    detail_.clear();
    if (!open_) return jvcode::kNotOpen;
    while (file_ < entries_.size()) {
        fileName = entries_[file_].name;
        if (!fileLoaded_) {
            int code = LoadFile(file_);
            // Only a damaged file leaves its name for DeleteFile to match; after a failed fetch
            // the name is cleared, so deleting that file sets up no resume.
            if (code < 0) {
                // The file cannot be delivered: report it once and move past it.
                damagedName_ = (code == jvcode::kDamagedFile) ? entries_[file_].name : std::string();
                ++file_;
                return code;
            }
            fileLoaded_ = true;
            record_ = 0;
        }
        if (record_ < records_.size()) {
            auto [offset, length] = records_[record_++];
            buffer.assign(content_, offset, length);
            return static_cast<int>(length);
        }
        ++file_;
        fileLoaded_ = false;
        ReleaseFile();
        return jvcode::kEndOfFile;
    }
    return jvcode::kOk;
}

// The memory of a file read to its end goes back: the last file of a download is not held while
// the link waits for the next one.
void FileJvLink::ReleaseFile() {
    // Swapping with an empty temporary gives up the capacity, which clear() would keep.
    std::string().swap(content_);
    std::vector<std::pair<std::size_t, std::size_t>>().swap(records_);
}

int FileJvLink::LoadFile(std::size_t index) {
    const Entry& e = entries_[index];
    if (e.fetch) {
        std::unique_lock lock(mutex_);
        // The state is tested under the lock before sleeping, so a copy finished earlier is not
        // missed. The wait ends even after a stop, because FetchAll settles the remaining entries
        // as Failed.
        arrived_.wait(lock, [&] { return fetch_[index] != Fetch::Pending; });
        if (fetch_[index] != Fetch::Done) {
            // fetchDetail_ is empty when the file is missing only because fetching was stopped;
            // the message is then built from this entry.
            detail_ = fetchDetail_.empty() ? "JV-Data ファイル " + e.local.string() + " を取得できませんでした" : fetchDetail_;
            return jvcode::kDownloadFailed;
        }
    }
    auto bytes = ReadFileBytes(e.local);
    if (!bytes) {
        detail_ = "JV-Data ファイル " + bytes.Error().Message();
        return jvcode::kDownloadFailed;
    }

    content_ = std::move(*bytes);
    records_.clear();
    // Every kind is delivered, as the data service does; a record is malformed only when it
    // lacks its CR LF or when its kind has a published length and the record differs from it.
    std::string problem;
    for (std::size_t pos = 0; pos < content_.size();) {
        const std::string number = std::to_string(records_.size() + 1);
        std::size_t nl = content_.find("\r\n", pos);
        if (nl == std::string::npos) {
            problem = "レコード " + number + " が CR LF で終わっていません";
            break;
        }
        // The length includes the CR LF: with pos 0 and the CR at offset 10 it is 12, and the next
        // record starts at 12. An empty file passes with no records.
        std::size_t length = nl + 2 - pos;
        std::string_view kind = std::string_view(content_).substr(pos, 2);
        auto published = PublishedRecordLength(kind);
        if (published && *published != length) {
            problem = "レコード " + number + "（" + std::string(kind) + "）の長さが " + std::to_string(*published) +
                      " バイトでなく " + std::to_string(length) + " バイトです";
            break;
        }
        records_.emplace_back(pos, length);
        pos += length;
    }
    if (problem.empty()) return jvcode::kOk;
    // records_ may already hold the good records ahead of the bad one; they are dropped so that
    // none of them is delivered.
    ReleaseFile();
    // A file fetched anew after damage that is damaged again cannot be mended by fetching.
    const bool again = e.name == refetchedName_;
    detail_ = "JV-Data ファイル " + e.local.string() + " が壊れています" + (again ? "（取得し直しても同じです）" : "") +
              ": " + problem;
    // kDamagedFile lets the caller delete the file and open again; kDownloadFailed makes Read
    // clear damagedName_, which ends that cycle.
    return again ? jvcode::kDownloadFailed : jvcode::kDamagedFile;
}

// Runs on the worker thread and copies in entry order, the order in which Read asks for the files.
// After a stop it still walks the list and marks the rest Failed, so that no reader waits on a
// Pending entry.
void FileJvLink::FetchAll(std::stop_token stop) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].fetch) continue;
        bool ok = false;
        std::string failure;
        if (!stop.stop_requested()) {
            const Entry& e = entries_[i];
            std::error_code ec;
            fs::create_directories(e.local.parent_path(), ec);
            if (ec) {
                failure = "保存フォルダ " + FileFailure(e.local.parent_path(), " を作れません", ec.value());
            } else {
                // Prepared before the copy so that both ways of failing only append their cause.
                failure = "JV-Data ファイル " + e.source.string() + " を " + e.local.parent_path().string() +
                          " に保存できません。";
                // Copied in bounded pieces: a feed file is up to some tens of megabytes.
                try {
                    const auto copied = CopyFileInPieces(e.source, e.local);
                    ok = static_cast<bool>(copied);
                    if (!ok) failure += copied.Error().Message();
                } catch (const std::exception& s) {
                    failure += s.what();
                }
            }
        }
        {
            // The lock is taken for the state change alone; the copy runs outside it, so Status
            // does not have to wait for a whole file.
            std::lock_guard lock(mutex_);
            fetch_[i] = ok ? Fetch::Done : Fetch::Failed;
            if (ok) {
                ++fetched_;
            } else if (!stop.stop_requested()) {
                // Entries given up because of a stop do not count as failures, so Status after
                // Cancel still returns the number fetched.
                fetchFailed_ = true;
                if (fetchDetail_.empty()) fetchDetail_ = failure;
            }
        }
        arrived_.notify_all();
    }
}

// The stop request is looked at between files, so the join waits for a copy in progress to end.
// Without a running worker this does nothing, and repeated calls are allowed.
void FileJvLink::StopFetching() {
    if (fetcher_.joinable()) {
        fetcher_.request_stop();
        fetcher_.join();
    }
}

int FileJvLink::Status() {
    if (!open_) return jvcode::kNotOpen;
    std::lock_guard lock(mutex_);
    if (fetchFailed_) {
        detail_ = fetchDetail_;
        return jvcode::kDownloadFailed;
    }
    return fetched_;
}

// The open itself stays: files already local can still be read, while those not fetched give
// kDownloadFailed.
int FileJvLink::Cancel() {
    StopFetching();
    return jvcode::kOk;
}

int FileJvLink::Close() {
    // The worker must be joined before entries_ is cleared, since it reads the list without the
    // lock.
    StopFetching();
    open_ = false;
    entries_.clear();
    ReleaseFile();
    // The resume names are kept for the next Open, but damagedName_ is not, so DeleteFile has to
    // be called before Close.
    damagedName_.clear();
    return jvcode::kOk;
}

const FileJvLink::Entry* FileJvLink::FindEntry(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

int FileJvLink::DeleteFile(std::string_view fileName) {
    // Only a file of the current open is touched: the name never builds a path by itself.
    const Entry* e = open_ ? FindEntry(fileName) : nullptr;
    if (!e) return -1;
    // When the entry is read straight from the feed, nothing is removed and the recorded file
    // stays.
    if (e->local != e->source) {
        std::error_code ec;
        fs::remove(e->local, ec);
    }
    if (fileName == damagedName_) {
        resumeSpec_ = openSpec_;
        resumeName_ = std::string(fileName);
    }
    return jvcode::kOk;
}

int FileJvLink::BadFeedFolder() {
    std::error_code ec;
    detail_ = config_.feedFolder.empty() ? "JV-Data フォルダが設定されていません"
              : fs::exists(config_.feedFolder, ec)
                  ? "JV-Data フォルダ " + config_.feedFolder.string() + " はフォルダではありません"
                  : "JV-Data フォルダ " + config_.feedFolder.string() + " がありません";
    return jvcode::kBadSetting;
}

int FileJvLink::SettingsDialog() { return settingsHook_ ? settingsHook_(*this) : jvcode::kOk; }

}  // namespace gf
