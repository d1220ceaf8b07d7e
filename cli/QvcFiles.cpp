/*
 * Turns UTF-8 arguments into host paths and back, reads input files into memory under a size
 * limit, and replaces output files by way of a temporary one. PublishHostFile is the writing path:
 * it picks a name with BesideName, fills that file through CreateNewHostFile and renames it over
 * the target. Reading and publishing report their own failures on the stream given, while
 * CreateNewHostFile only returns false and leaves the message to its caller.
 */
#include "cli/QvcFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "document/QvaFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace qv::cli {

namespace fs = std::filesystem;

// Goes through char8_t because a path built from plain char is read in the system code page on
// Windows, which would garble non-ASCII names.
fs::path PathFromUtf8(const std::string& s) {
    const std::u8string u8(s.begin(), s.end());
    return fs::path(u8);
}

std::string PathToUtf8(const fs::path& p) {
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

bool ReadHostFile(const fs::path& path, std::vector<std::uint8_t>& out, std::ostream& err,
                  std::size_t maxBytes) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    const std::size_t limit = maxBytes ? maxBytes : kMaxQvaFileBytes;
    // A size that cannot be had is no failure yet: opening the file decides, and the loop below
    // enforces the limit.
    if (!ec && size > limit) {
        err << "qvc: " << PathToUtf8(path) << ": the file is larger than " << (limit >> 20)
            << " MB, the largest file qvc reads\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "qvc: " << PathToUtf8(path) << ": cannot read the file\n";
        return false;
    }
    // In large pieces: a byte at a time costs more than reading the document does.
    out.clear();
    if (!ec) out.reserve(static_cast<std::size_t>(size));
    std::vector<char> piece(std::size_t{1} << 16);
    // The last, short piece makes read() fail but still counts in gcount(). A file of 70000 bytes
    // gives 65536, then 4464 with a failed read, then 0, which ends the loop.
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        out.insert(out.end(), piece.data(), piece.data() + in.gcount());
        // Checked again while reading, since the file may have grown since its size was taken, or
        // the size was unknown.
        if (out.size() > limit) {
            err << "qvc: " << PathToUtf8(path) << ": the file is larger than " << (limit >> 20)
                << " MB, the largest file qvc reads\n";
            return false;
        }
    }
    // Reaching the end sets only the eof and fail bits; the bad bit means a real read error.
    if (in.bad()) {
        err << "qvc: " << PathToUtf8(path) << ": cannot read the file\n";
        return false;
    }
    return true;
}

bool CreateNewHostFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
#ifdef _WIN32
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
#endif
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        // A write may take fewer bytes than asked, so the loop goes on from where the last one
        // stopped. The 1 GB cap keeps the count within the unsigned argument and the int result of
        // _write.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
#ifdef _WIN32
        const int wrote = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
        const ssize_t wrote = ::write(fd, bytes.data() + done, chunk);
#endif
        // Zero bytes written counts as failure too, otherwise the loop could run forever.
        ok = wrote > 0;
        if (ok) done += static_cast<std::size_t>(wrote);
    }
#ifdef _WIN32
    ok = _commit(fd) == 0 && ok;
    ok = _close(fd) == 0 && ok;
#else
    // The call stands before "&& ok" so that it is made even after a failed write; the descriptor
    // is closed in every case.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
#endif
    // The file is ours from the moment it was created: a part of it is never left behind.
    std::error_code ignored;
    if (!ok) fs::remove(path, ignored);
    return ok;
}

fs::path BesideName(const fs::path& target) {
    fs::path p = target;
    p += UnpredictableTempName(u"");
    return p;
}

bool PublishHostFile(const fs::path& target, const std::vector<std::uint8_t>& bytes, std::ostream& err) {
    std::error_code ec;
    // Looks at the link itself, not at what it points to, so a symbolic link is refused like a
    // folder. A missing target passes.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        err << "qvc: cannot replace " << PathToUtf8(target) << ": it is not a file\n";
        return false;
    }
    const fs::path temp = BesideName(target);
    if (!CreateNewHostFile(temp, bytes)) {
        err << "qvc: cannot write " << PathToUtf8(target) << "\n";
        return false;
    }
    // The replaced file's permissions stay with the new one.
    if (fs::exists(st)) fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    // The temporary file lies in the target's folder, so this stays a rename within one directory.
    // It also sets ec afresh: permissions that could not be copied do not stop the publishing.
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        err << "qvc: cannot replace " << PathToUtf8(target) << "\n";
        return false;
    }
    return true;
}

}  // namespace qv::cli
