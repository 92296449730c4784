// Whole-file record readers on any bytes: a file read whole into a kept buffer gives its bytes, a
// record file read whole (RecordFileImage, one image kept from input to input) gives the records
// that record reads give and, with a record changed, saves what a record write leaves, and the
// payout index finds for every race the record a scan of the file in order ends on.
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "run/PayoutIndex.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    std::string payouts;
    for (const auto& f : SeedFeed())
        for (const std::string& r : RecordsOf(f.bytes))
            if (r.rfind("HR", 0) == 0) payouts += r;
    WriteSeed(dir, "payouts", payouts.substr(0, 8 * kWeekPayouts.recordLength));
    WriteSeed(dir, "short", "abcdXY");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view bytes = gf::fuzz::Bytes(data, size);
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("gf_fuzz_record_files_" + std::to_string(::getpid()));
    WriteFileBytes(file, bytes);

    // Read whole into a buffer kept from input to input, which only grows: no byte of a longer
    // earlier file shows through.
    static std::string kept;
    const auto whole = ReadFileInto(file, kept);
    GF_FUZZ_CHECK(whole && *whole == bytes && ReadFileBytes(file) == std::string(bytes), "whole-file read");

    const std::size_t length = size > 0 ? 1 + static_cast<unsigned char>(bytes[0]) % 13 : 4;
    {
        RecordFile records(file, length);
        static std::optional<RecordFileImage> image;
        if (!image || image->RecordLength() != length) image.emplace(length);
        GF_FUZZ_CHECK(image->Load(file) && image->Bytes() == bytes, "image bytes");
        GF_FUZZ_CHECK(image->Count() == records.Count(), "count");
        for (std::size_t n = 1; n <= image->Count() + 1; ++n) {
            GF_FUZZ_CHECK(image->Read(n) == records.Read(n), "record " + std::to_string(n));
            if (n <= image->Count()) GF_FUZZ_CHECK(image->View(n) == records.Read(n), "view " + std::to_string(n));
        }
        // One record written, its number and bytes taken from the input.
        const std::size_t n = 1 + (size > 1 ? static_cast<unsigned char>(bytes[1]) % (image->Count() + 3) : 0);
        const std::string_view record = bytes.substr(std::min<std::size_t>(size, 2), length + 1);
        records.Write(n, record);
        records.Finish();
        image->Write(n, record);
        image->Save();
        GF_FUZZ_CHECK(image->Bytes() == *ReadFileBytes(file), "image saved as a record write leaves the file");
        WriteFileBytes(file, bytes);
    }

    const PayoutIndex index{std::string(bytes)};
    RecordFile hr(file, kWeekPayouts.recordLength);
    GF_FUZZ_CHECK(index.Count() == hr.Count(), "payout count");
    for (std::size_t n = 1; n <= index.Count(); ++n) {
        const std::string record = hr.Read(n);
        GF_FUZZ_CHECK(index.Record(n) == record, "payout record");
        // The last record of its race is at or after this one and has the same race key.
        const std::string key = RaceKeyText(record);
        GF_FUZZ_CHECK(RaceKeyText(index.LastOfRace(key)) == key, key);
        if (n == index.Count()) GF_FUZZ_CHECK(index.LastOfRace(key) == record, "the last record wins");
    }
    return 0;
}
