/*
 * Plays a scripted data link to the code under test and logs each call. Open and RtOpen choose the
 * list of files that `current_` points to and set the read position to a file and record; Read
 * walks on from there, and Close drops the list. DeleteFile repairs a damaged file and leaves a
 * resume point that the next accepted Open uses up.
 */
#include "support/ScriptedJvLink.h"

#include <algorithm>

namespace gf::test {

int ScriptedJvLink::CountCalls(std::string_view prefix) const {
    int n = 0;
    for (const auto& c : calls)
        if (std::string_view(c).substr(0, prefix.size()) == prefix) ++n;
    return n;
}

int ScriptedJvLink::Init(std::string_view softwareId) {
    calls.push_back("Init " + std::string(softwareId));
    return initCode;
}

int ScriptedJvLink::Open(std::string_view dataSpec, std::string_view fromTime, int option, int& readCountOut,
                         int& downloadCountOut, std::string& lastFileTimestampOut) {
    calls.push_back("Open " + std::string(dataSpec) + " " + std::string(fromTime) + " " + std::to_string(option));
    int code = openCalls_ < openCodes.size() ? openCodes[openCalls_] : openCode;
    ++openCalls_;
    readsSinceOpen_ = 0;
    statusCalls_ = 0;
    // A refused open leaves the out-parameters untouched and keeps a pending resume point for the
    // next Open.
    if (code < 0) {
        current_ = nullptr;
        return code;
    }
    current_ = &files;
    file_ = resumePending_ ? resumeFrom_ : 0;
    record_ = 0;
    resumePending_ = false;
    // Counts from the resume point: with 3 files and a resume at index 1 it reports 2.
    readCountOut = readCount >= 0 ? readCount : static_cast<int>(files.size() - file_);
    downloadCountOut = downloadCount;
    lastFileTimestampOut = lastFileTimestamp;
    return code;
}

int ScriptedJvLink::RtOpen(std::string_view dataSpec, std::string_view key) {
    calls.push_back("RtOpen " + std::string(dataSpec) + " " + std::string(key));
    readsSinceOpen_ = 0;
    current_ = nullptr;
    if (rtOpenCode < 0) return rtOpenCode;
    std::string k = std::string(dataSpec) + "/" + std::string(key);
    auto it = realtime.find(k);
    current_ = it != realtime.end() ? &it->second : &noFiles_;
    file_ = 0;
    record_ = 0;
    return rtOpenCode;
}

int ScriptedJvLink::Read(std::string& buffer, int& /*size*/, std::string& fileName) {
    calls.push_back("Read");
    ++readCalls;
    if (!current_) return -203;
    ++readsSinceOpen_;
    if (failAtRead > 0 && readsSinceOpen_ == failAtRead) {
        // Cleared so it fails once. The position has not moved, so the next read gives the record
        // that was due.
        failAtRead = 0;
        return failCode;
    }
    // The body returns on each path, so one call never runs into the next file; a file without
    // records gives its -1 at once.
    while (file_ < current_->size()) {
        File& f = (*current_)[file_];
        fileName = f.name;
        // The position stays put, so each further read repeats the code until DeleteFile clears
        // it.
        if (record_ == 0 && f.damagedCode != 0) return f.damagedCode;
        if (record_ < f.records.size()) {
            buffer = f.records[record_++];
            return static_cast<int>(buffer.size());
        }
        ++file_;
        record_ = 0;
        return -1;
    }
    return 0;
}

int ScriptedJvLink::Status() {
    calls.push_back("Status");
    if (statusSequence.empty()) return downloadCount;
    // With {0, 1, 2} the third call and those after it give 2. Open restarts the sequence; RtOpen
    // does not.
    std::size_t i = std::min(statusCalls_, statusSequence.size() - 1);
    ++statusCalls_;
    return statusSequence[i];
}

int ScriptedJvLink::Cancel() {
    calls.push_back("Cancel");
    ++cancelCount;
    return 0;
}

int ScriptedJvLink::Close() {
    calls.push_back("Close");
    ++closeCount;
    current_ = nullptr;
    return 0;
}

int ScriptedJvLink::DeleteFile(std::string_view fileName) {
    calls.push_back("DeleteFile " + std::string(fileName));
    deletedFiles.emplace_back(fileName);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Only a damaged file in `files` sets a resume point; for another name the call is just
        // recorded.
        if (files[i].name == fileName && files[i].damagedCode != 0) {
            files[i].damagedCode = 0;
            resumeFrom_ = i;
            resumePending_ = true;
        }
    }
    return 0;
}

int ScriptedJvLink::SettingsDialog() {
    calls.push_back("SettingsDialog");
    return settingsCode;
}

}  // namespace gf::test
