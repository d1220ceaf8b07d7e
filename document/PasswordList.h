// The password-lock file "Quorva.QVP" in the working folder: which folders and files are locked
// with a password, by every path under which the driver may meet them.
//
// Layout (little-endian):
//   header   20 bytes, a QVP_DATA record: "QVP" and a 0 byte, the record's size (20, 32 bits),
//            the master-password code (32 bits, 0 when none), the record format (1: UTF-16 paths,
//            32 bits), 0 (32 bits)
//   records  per node with a password, depth-first from the computer node's children, each node
//            before its descendants: the 32-bit password code and the path in UTF-16 with a 0
//            unit; then the same for the alternative path (a drive without its trailing backslash,
//            otherwise the short path) when it differs from the path, ignoring case; then, for a
//            folder or file, the path's folder part, a backslash and the alternative path's last
//            component, when that differs from both
//   end      a 32-bit 0 and a 16-bit 0
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Prompts.h"
#include "platform/QvpData.h"
#include "tree/FolderTree.h"

namespace qv {

inline constexpr char16_t kPasswordListName[] = u"Quorva.QVP";

// The file's bytes for the tree's password-locked nodes.
std::vector<std::uint8_t> EncodePasswordList(FolderTree& tree, std::uint32_t masterCode);

// Writes "Quorva.QVP" into the working folder: the old file has its attributes cleared and stays
// until the new one replaces it; the new one is written (message 7013 with Retry and Cancel when it
// cannot be; Cancel skips it) and gets the old file's attributes (archive when there was none).
// `importQvp` runs only when the file was written; after a failed write the old file is as it was.
// True when the file was written.
bool WritePasswordList(FolderTree& tree, IFileSystem& files, IPrompts& prompts,
                       const std::u16string& workingFolder, std::uint32_t masterCode,
                       const std::function<void()>& importQvp);

}  // namespace qv
