// What every qvc command shares: exit codes, host paths in UTF-8, reading an input file whole and
// writing an output file so that it is there complete or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace qv::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

std::filesystem::path PathFromUtf8(const std::string& s);
std::string PathToUtf8(const std::filesystem::path& p);

// The largest JSON document that import reads: the dump of the largest document that is opened.
inline constexpr std::size_t kMaxImportBytes = std::size_t{512} << 20;

// Reads a whole file of at most `maxBytes` bytes (by default kMaxQvaFileBytes, the largest of the
// three kinds); the size is checked before anything is read. On failure one line goes to `err`.
bool ReadHostFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::ostream& err,
                  std::size_t maxBytes = 0);

// Creates the file only when nothing of that name exists (a file, a folder or a link planted there
// is never opened), writes all bytes and flushes them to the disk. A file it created and could not
// write whole it removes again.
bool CreateNewHostFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// `target` with an unpredictable suffix.
std::filesystem::path BesideName(const std::filesystem::path& target);

// Writes `bytes` beside `target` under a name nobody can guess and then puts it in the target's
// place in one step, so that the target is either the old file or the whole new one. Only a file
// is replaced. On failure one line goes to `err` and nothing is left behind.
bool PublishHostFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                     std::ostream& err);

}  // namespace qv::cli
