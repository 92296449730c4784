#pragma once
// The file-backed JV-Link stand-in. It serves recorded JV-Data from a feed folder:
//   <feed>/<id>/*.txt               stored data; a data specification names 4-character ids
//                                   (e.g. "TOKURACETCVNRCVN" = TOKU, RACE, TCVN, RCVN), delivered
//                                   id by id, each id's files in name order
//   <feed>/0B30/<RaceId>.txt        real-time odds of one race (all its records in one file)
//   <feed>/0B12/<YYYYMMDD>*.txt     real-time race data of one date
// Each file holds JV-Data records one per line (CP932, CR LF) and stands for one downloaded
// file. Like the real service, stored files that are not yet in the local save folder are
// fetched (copied) in the background after Open; Status reports how many have arrived.
//
// Read rule: each file's records (code = the record's byte length, buffer = exactly its bytes),
// then -1 at the end of each file, then 0 for every further read; -203 without an open or
// after a refused open. Records of every kind are delivered, whether the system uses the kind
// or not. A file is damaged when one of its records lacks its CR LF end or is of a kind with a
// published length (PublishedRecordLength) and differs from it: it gives -402 before any of
// its records; after DeleteFile, Close and the same Open, delivery goes on from that file
// (nothing is delivered twice). A file found damaged again after being fetched anew gives
// -502, so a caller that retries damaged files cannot loop for ever. ErrorDetail names the
// file or folder behind the last failing code and what is wrong with it.
#include "intake/JvLink.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gf {

struct FileJvLinkConfig {
    // Folder of recorded JV-Data.
    std::filesystem::path feedFolder;
    // Local save folder of fetched stored files; empty = read straight from the feed.
    std::filesystem::path saveFolder;
    // Every stored file counts as local from the start (nothing to fetch).
    bool allLocal = false;
};

class FileJvLink : public JvLink {
public:
    // The settings dialog: shown by SettingsDialog(); it returns 0, or -1 when the setting
    // could not be saved. The program hands in a Qt dialog; without one SettingsDialog gives 0.
    using SettingsHook = std::function<int(FileJvLink&)>;

    explicit FileJvLink(FileJvLinkConfig config, SettingsHook settingsHook = {});
    ~FileJvLink() override;
    FileJvLink(const FileJvLink&) = delete;
    FileJvLink& operator=(const FileJvLink&) = delete;

    const FileJvLinkConfig& Config() const { return config_; }
    // New settings take effect at the next open.
    void SetConfig(FileJvLinkConfig config) { config_ = std::move(config); }

    int Init(std::string_view softwareId) override;
    int Open(std::string_view dataSpec, std::string_view fromTime, int option, int& readCount,
             int& downloadCount, std::string& lastFileTimestamp) override;
    int RtOpen(std::string_view dataSpec, std::string_view key) override;
    int Read(std::string& buffer, int& size, std::string& fileName) override;
    int Status() override;
    int Cancel() override;
    int Close() override;
    int DeleteFile(std::string_view fileName) override;
    int SettingsDialog() override;
    std::string ErrorDetail() const override { return detail_; }

private:
    struct Entry {
        std::string id;    // data specification id folder ("RACE", "0B30", ...)
        std::string name;  // file name in that folder; Read reports it
        std::filesystem::path source;  // the feed file
        std::filesystem::path local;   // where it is read from
        bool fetch = false;            // must be copied from source to local first
    };
    enum class Fetch { Pending, Done, Failed };

    void StopFetching();
    void FetchAll(std::stop_token stop);
    // Loads the entry's records into records_; a code < 0 when it cannot be delivered.
    int LoadFile(std::size_t index);
    void ReleaseFile();
    const Entry* FindEntry(std::string_view name) const;
    // -211 with the detail naming the feed folder.
    int BadFeedFolder();

    FileJvLinkConfig config_;
    SettingsHook settingsHook_;
    bool initialised_ = false;

    // The current open.
    bool open_ = false;
    std::string openSpec_;
    std::vector<Entry> entries_;
    std::size_t file_ = 0;       // entry being read
    bool fileLoaded_ = false;
    std::string content_;        // bytes of the entry being read
    std::vector<std::pair<std::size_t, std::size_t>> records_;  // offset, length in content_
    std::size_t record_ = 0;

    // Background fetching of the current open.
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Fetch> fetch_;  // per entry
    int fetched_ = 0;
    bool fetchFailed_ = false;
    std::string fetchDetail_;  // the first fetch failure, naming the file or folder
    std::jthread fetcher_;
    std::string detail_;       // ErrorDetail(): read and written on the caller's thread only

    // The damaged-file path: the file last reported damaged, and the file the next open (of the
    // same data specification) resumes from after DeleteFile.
    std::string damagedName_;
    std::string resumeSpec_;
    std::string resumeName_;
    std::string refetchedName_;  // a file fetched anew after damage, within this resume
};

}  // namespace gf
