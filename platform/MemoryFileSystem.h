// An in-memory file system for tests: Windows-style paths compared without regard to ASCII case,
// with switches that make writes fail the way a full disk or a locked file does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Text.h"
#include "platform/Files.h"

namespace qv {

class MemoryFileSystem : public IFileSystem {
public:
    struct Node {
        std::u16string path;  // as first created, for listing
        bool folder = false;
        std::uint32_t attributes = AttrNormal;
        std::vector<std::uint8_t> bytes;
        FileTime time = 0;
    };

    MemoryFileSystem();

    // Test set-up helpers.
    void AddFile(const std::u16string& path, std::vector<std::uint8_t> bytes, FileTime time = 0);
    void AddFolder(const std::u16string& path);
    const Node* Find(const std::u16string& path) const;
    // Writes fail with DiskFull once this many bytes have been written in total (0 = never).
    void FailWritesAfter(std::size_t bytes) { writeBudget_ = bytes; }
    // Writes to paths that begin with this one (ignoring case) fail with DiskFull, as a file that
    // does not fit any more would.
    void FailWritesStartingWith(const std::u16string& path) { failPrefixes_.push_back(Key(path)); }
    void SetClock(FileTime now) { clock_ = now; }
    // CreateFolder refuses this path, as a folder without write permission would.
    void RefuseFolder(const std::u16string& path) { refused_.push_back(Key(path)); }

    bool ReadFile(const std::u16string& path, std::vector<std::uint8_t>& out, FileError& error) override;
    bool ReadFileLimited(const std::u16string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                         FileError& error) override;
    bool WriteFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                   FileError& error) override;
    bool MoveReplace(const std::u16string& from, const std::u16string& to, FileError& error) override;
    bool RemoveFile(const std::u16string& path, FileError& error) override;
    bool GetAttributes(const std::u16string& path, std::uint32_t& attributes) override;
    bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
    bool GetWriteTime(const std::u16string& path, FileTime& time) override;
    bool CreateFolder(const std::u16string& path, FileError& error) override;
    // Creates the folder as CreateFolder does and remembers that it was asked to be private.
    bool CreatePrivateFolder(const std::u16string& path, FileError& error) override;
    // True when CreatePrivateFolder made this folder private.
    bool IsPrivateFolder(const std::u16string& path) const;
    bool RemoveFolder(const std::u16string& path, FileError& error) override;
    bool ListFolder(const std::u16string& folder, std::vector<DirEntry>& out) override;

private:
    static std::u16string Key(const std::u16string& path);
    static std::u16string Parent(const std::u16string& key);
    bool ParentIsFolder(const std::u16string& key) const;

    std::map<std::u16string, Node> nodes_;
    std::vector<std::u16string> refused_;
    std::vector<std::u16string> private_;
    std::vector<std::u16string> failPrefixes_;
    std::size_t writeBudget_ = 0;
    std::size_t written_ = 0;
    FileTime clock_ = 132000000000000000ull;
};

}  // namespace qv
