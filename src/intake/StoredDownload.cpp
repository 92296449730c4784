/*
 * Runs one JV-Link request from Init to the last record, passing the records to the caller's
 * callbacks and returning how it ended. The StoredDownload object carries the request and also
 * shared state: DownloadCount is set here, and DialogResult is read back after the dialog
 * callback.
 */
#include "intake/StoredDownload.h"

#include <algorithm>
#include <string>

namespace gf {

namespace {

std::string WithNote(std::string message, const std::string& note) {
    if (!note.empty()) message += "\n" + note;
    return message;
}

}  // namespace

StoredDownloadEnd RunStoredDownload(JvLink& jvLink, Host& host, const StoredDownload& d) {
    JvLinkCloser closer(jvLink);

    int code = jvLink.Init(d.softwareId);
    // An Init error is only reported; the code returned by Open decides whether the work ends.
    if (code != 0) host.Message("JVInitエラー。RC=" + std::to_string(code));

    int readCount = 0;
    int downloadCount = 0;
    std::string timestamp;
    code = jvLink.Open(d.dataSpec, kStoredFromTime, kStoredOption, readCount, downloadCount, timestamp);
    if (code < 0) {
        host.Message(WithNote(WithErrorDetail("JVOpenエラー。RC=" + std::to_string(code), jvLink), d.failureNote));
        return StoredDownloadEnd::OpenError;
    }
    d.DownloadCount = downloadCount;
    if (readCount == 0) {
        host.Message(WithNote("該当するデータがありません。", d.failureNote));
        return StoredDownloadEnd::NoData;
    }
    if (d.DownloadCount != 0) {
        // Reset first, so a -1 from an earlier dialog is not taken for a cancellation. Without a
        // dialog callback the 0 stands and reading goes on.
        d.DialogResult = 0;
        if (d.showProgressDialog) d.showProgressDialog();
        if (d.DialogResult == -1) return StoredDownloadEnd::Cancelled;
    }

    std::string buffer(JvLink::kBufferSize, '\0');
    if (d.beforeReading) d.beforeReading();
    // Zero has returned above, so only a negative count ends here, after beforeReading has run.
    if (readCount <= 0) return StoredDownloadEnd::NothingToRead;

    std::string fileName;
    for (;;) {
        int size = JvLink::kBufferSize;
        code = jvLink.Read(buffer, size, fileName);
        if (code > 0) {
            // A positive code is the record's length, capped so that the view stays inside the
            // buffer.
            std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(code), buffer.size());
            if (d.onRecord) d.onRecord(std::string_view(buffer).substr(0, length));
        } else if (code == -1) {
            continue;
        } else if (code == 0) {
            return StoredDownloadEnd::Completed;
        } else if (std::find(d.damagedCodes.begin(), d.damagedCodes.end(), code) != d.damagedCodes.end()) {
            // The file named by the failed Read is deleted before the same request is opened
            // again, and the loop then continues with the new session. Records already passed to
            // onRecord are not taken back.
            jvLink.DeleteFile(fileName);
            jvLink.Close();
            jvLink.Open(d.dataSpec, kStoredFromTime, kStoredOption, readCount, downloadCount, timestamp);
            d.DownloadCount = downloadCount;
        } else {
            std::string message = "JVReadエラー。 RC=" + std::to_string(code);
            // The file name is added only when JV-Link has no detail text of its own.
            if (jvLink.ErrorDetail().empty()) {
                if (!fileName.empty()) message += "\nJV-Data ファイル " + fileName;
            } else {
                message = WithErrorDetail(std::move(message), jvLink);
            }
            host.Message(WithNote(std::move(message), d.failureNote));
            return StoredDownloadEnd::ReadError;
        }
    }
}

std::string SwitchNotFinishedMessage(std::string_view data, std::string_view failure) {
    return "新しく取得した" + std::string(data) + "に切り替えましたが、切り替えの最後の手順に失敗しました。（" +
           std::string(failure) + "）残りの手順は次回の起動時に済ませます。";
}

}  // namespace gf
