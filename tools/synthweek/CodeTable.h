#pragma once
// The code table of a generated installation: JRACODE/CodeTable.csv with every code kind,
// code and column the system looks up, each other column a distinct text so that a test can
// tell which column was read.
#include <filesystem>
#include <string>

namespace gf::synth {

// The whole file: CP932, one row of eight quoted items per line, CR LF.
std::string CodeTableContent();
// Writes <appFolder>/JRACODE/CodeTable.csv, creating the folder. Throws std::runtime_error
// naming the file when it cannot be written.
void WriteCodeTable(const std::filesystem::path& appFolder);

}  // namespace gf::synth
