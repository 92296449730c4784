#pragma once
// The JV-Link layer: the operations the system calls on the data-access control, with its
// result codes. Each window that downloads owns its own instance.
#include <string>
#include <string_view>

namespace gf {

class JvLink {
public:
    // Size of the read buffer the callers pass.
    static constexpr int kBufferSize = 128000;

    virtual ~JvLink() = default;
    // 0 = success.
    virtual int Init(std::string_view softwareId) = 0;
    // Opens stored data of a 16-character data specification. Negative = error.
    virtual int Open(std::string_view dataSpec, std::string_view fromTime, int option, int& readCount,
                     int& downloadCount, std::string& lastFileTimestamp) = 0;
    // Opens real-time data ("0B30" with a RaceId, "0B12" with a date); the key may be empty.
    virtual int RtOpen(std::string_view dataSpec, std::string_view key) = 0;
    // > 0: one record in buffer (its length in bytes); 0: all read; -1: end of one file;
    // -402/-403: the file just read is damaged; -203: not open; other negatives: errors.
    // The buffer changes only when the code is positive.
    virtual int Read(std::string& buffer, int& size, std::string& fileName) = 0;
    // Files downloaded so far (>= 0) or a negative error code.
    virtual int Status() = 0;
    virtual int Cancel() = 0;
    virtual int Close() = 0;
    virtual int DeleteFile(std::string_view fileName) = 0;
    // -1 = the settings could not be saved.
    virtual int SettingsDialog() = 0;
};

}  // namespace gf
