#pragma once
// A JV-Link for tests: every result code comes from a script, every call is recorded.
//
// Reading follows the same rule as the file-backed stand-in: each file's records (code = the
// record's byte length, buffer = exactly its bytes), then -1 at the end of each file, then 0
// for every further read; -203 without an open or after a refused open. The buffer changes
// only when the code is positive.
#include "intake/JvLink.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gf::test {

class ScriptedJvLink : public JvLink {
public:
    struct File {
        std::string name;                  // file name that Read reports
        std::vector<std::string> records;  // CP932 bytes, CR LF included
        // A damaged file: this code (-402 or -403) in place of its first record, until the
        // file is deleted; after DeleteFile + Close + Open it is delivered normally.
        int damagedCode = 0;
    };

    // --- script -------------------------------------------------------------------------
    int initCode = 0;
    // Codes for successive Open calls; when exhausted, `openCode`.
    std::vector<int> openCodes;
    int openCode = 0;
    // Files served by Open (stored data), whatever the data specification.
    std::vector<File> files;
    // Read count reported by Open; -1 = the number of files.
    int readCount = -1;
    // Download count reported by Open.
    int downloadCount = 0;
    std::string lastFileTimestamp = "20240101000000";
    // Successive Status results (e.g. 0, 1, ..., N, or a negative code); the last repeats.
    // Empty: Status gives downloadCount.
    std::vector<int> statusSequence;
    // Real-time data: key "0B30/<RaceId>" or "0B12/<date>" -> files. A key not listed
    // serves no file (the first read gives 0).
    std::map<std::string, std::vector<File>, std::less<>> realtime;
    // Code for RtOpen; a negative code refuses the open (reads then give -203).
    int rtOpenCode = 0;
    // Any code at a chosen read: the failAtRead-th read after the latest Open/RtOpen (from 1)
    // gives failCode instead, once; 0 = never.
    int failAtRead = 0;
    int failCode = -1;
    int settingsCode = 0;
    // What ErrorDetail tells (the same after every call).
    std::string errorDetail;

    // --- record of calls ----------------------------------------------------------------
    // One line per call: "Init <sid>", "Open <dataSpec> <from> <option>", "RtOpen <dataSpec> <key>",
    // "Read", "Status", "Cancel", "Close", "DeleteFile <name>", "SettingsDialog".
    std::vector<std::string> calls;
    int cancelCount = 0;
    int closeCount = 0;
    int readCalls = 0;
    std::vector<std::string> deletedFiles;
    // Count of calls that begin with `prefix` (e.g. "Open ").
    int CountCalls(std::string_view prefix) const;

    // --- JvLink -------------------------------------------------------------------------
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
    std::string ErrorDetail() const override { return errorDetail; }

private:
    // Files of the current open; nullptr when not open.
    std::vector<File>* current_ = nullptr;
    std::vector<File> noFiles_;
    std::size_t file_ = 0;    // index of the file being read
    std::size_t record_ = 0;  // next record in that file
    int readsSinceOpen_ = 0;
    std::size_t openCalls_ = 0;
    std::size_t statusCalls_ = 0;
    // Index of the first file a re-open delivers: the damaged file once it was deleted.
    std::size_t resumeFrom_ = 0;
    bool resumePending_ = false;
};

}  // namespace gf::test
