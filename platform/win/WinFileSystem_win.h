// The files seam on the Win32 file API.
#pragma once

#include "platform/Files.h"

namespace qv {

class WinFileSystem : public IFileSystem {
public:
    bool ReadFile(const std::u16string& path, std::vector<std::uint8_t>& out, FileError& error) override;
    // Asks for the size before reading: a larger file is refused without being read.
    bool ReadFileLimited(const std::u16string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                         FileError& error) override;
    bool WriteFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                   FileError& error) override;
    bool WriteNewFile(const std::u16string& path, const std::uint8_t* data, std::size_t size,
                      FileError& error) override;
    bool MoveReplace(const std::u16string& from, const std::u16string& to, FileError& error) override;
    bool RemoveFile(const std::u16string& path, FileError& error) override;
    bool GetAttributes(const std::u16string& path, std::uint32_t& attributes) override;
    bool SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
    bool GetWriteTime(const std::u16string& path, FileTime& time) override;
    bool CreateFolder(const std::u16string& path, FileError& error) override;
    // Creates the folder with, and gives an existing folder, the security descriptor
    // "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)".
    bool CreatePrivateFolder(const std::u16string& path, FileError& error) override;
    bool RemoveFolder(const std::u16string& path, FileError& error) override;
    bool ListFolder(const std::u16string& folder, std::vector<DirEntry>& out) override;
};

FileError FileErrorFromWin32(unsigned long code);

}  // namespace qv
