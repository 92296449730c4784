#pragma once
// The JV-Link layer: the operations the system calls on the data-access control, with its
// result codes. Each window that downloads owns its own instance; instances share nothing.
#include <string>
#include <string_view>

namespace gf {

// Result codes the callers and the stand-ins use.
namespace jvcode {
inline constexpr int kOk = 0;
inline constexpr int kEndOfFile = -1;          // Read: the end of one file, read on
inline constexpr int kBadDataSpec = -111;      // Open/RtOpen: unknown data specification
inline constexpr int kBadKey = -114;           // RtOpen: a key of the wrong form
inline constexpr int kNotInitialised = -201;   // Open/RtOpen before Init
inline constexpr int kAlreadyOpen = -202;      // Open/RtOpen before the previous Close
inline constexpr int kNotOpen = -203;          // Read without an open, or after a refused one
inline constexpr int kBadSetting = -211;       // the stand-in's feed folder is not set or missing
inline constexpr int kDamagedFile = -402;      // Read: the file just read is damaged
inline constexpr int kDamagedContent = -403;   // Read: the file just read is damaged (content)
inline constexpr int kDownloadFailed = -502;   // Status/Read: a file could not be fetched
}  // namespace jvcode

class JvLink {
public:
    // Size of the read buffer the callers pass.
    static constexpr int kBufferSize = 128000;

    virtual ~JvLink() = default;
    // 0 = success; any software identifier form is the caller's business.
    virtual int Init(std::string_view softwareId) = 0;
    // Opens stored data of a data specification (four 4-character ids). Negative = error.
    // readCount = files to read (0 = nothing to read); downloadCount = files still to fetch.
    virtual int Open(std::string_view dataSpec, std::string_view fromTime, int option, int& readCount,
                     int& downloadCount, std::string& lastFileTimestamp) = 0;
    // Opens real-time data ("0B30" with a RaceId, "0B12" with a date); the key may be empty.
    // A refused open makes the following reads give -203.
    virtual int RtOpen(std::string_view dataSpec, std::string_view key) = 0;
    // > 0: one record in buffer (its length in bytes, the buffer holds exactly the record);
    // 0: all read; -1: end of one file; -402/-403: the file just read is damaged; -203: not
    // open; other negatives: errors. The buffer changes only when the code is positive;
    // `size` is the caller's buffer size and is left as it is. fileName = the file being read.
    virtual int Read(std::string& buffer, int& size, std::string& fileName) = 0;
    // Files fetched so far in this open (>= 0) or a negative error code.
    virtual int Status() = 0;
    // Stops fetching files.
    virtual int Cancel() = 0;
    virtual int Close() = 0;
    // Drops the local copy of a file named by Read, so that the next open fetches it again.
    virtual int DeleteFile(std::string_view fileName) = 0;
    // Lets the user change the control's settings; -1 = the settings could not be saved.
    virtual int SettingsDialog() = 0;
    // What the last failing call found wrong, naming the file or folder (a damaged record, a
    // folder that cannot be made); empty when the control tells nothing beyond its code.
    virtual std::string ErrorDetail() const { return {}; }
};

// A message about a failing JV-Link call with the control's ErrorDetail on a line of its own
// (the message alone when there is none).
std::string WithErrorDetail(std::string message, const JvLink& jvLink);

// Closes a JV-Link when a download ends, whichever way it ends.
class JvLinkCloser {
public:
    explicit JvLinkCloser(JvLink& jvLink) : jvLink_(jvLink) {}
    ~JvLinkCloser() { jvLink_.Close(); }
    JvLinkCloser(const JvLinkCloser&) = delete;
    JvLinkCloser& operator=(const JvLinkCloser&) = delete;

private:
    JvLink& jvLink_;
};

}  // namespace gf
