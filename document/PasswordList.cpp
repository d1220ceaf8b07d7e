/*
 * Turns the password codes held in the folders tree into the bytes of the lock file and puts them
 * on disk. The encoder walks the tree and lists a locked node under up to three spellings of its
 * path. The writer encodes once, offers the same bytes to each write attempt and calls the import
 * only after one succeeds.
 */
#include "document/PasswordList.h"

#include "base/Text.h"
#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

void PutDword(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Both the code and the UTF-16 units go out low byte first, whatever the byte order of the
// machine.
void AppendRecord(std::vector<std::uint8_t>& out, std::uint32_t code, std::u16string_view path) {
    std::uint8_t c[4];
    PutDword(c, code);
    out.insert(out.end(), c, c + 4);
    for (char16_t ch : path) {
        out.push_back(static_cast<std::uint8_t>(ch));
        out.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> EncodePasswordList(FolderTree& tree, std::uint32_t masterCode) {
    QVP_DATA header;
    header.SetMasterPasswordCode(masterCode);
    std::vector<std::uint8_t> out(header.bytes.begin(), header.bytes.end());

    std::vector<const FolderNode*> stack;
    if (const FolderNode* root = tree.Computer())
        for (auto it = root->Children().rbegin(); it != root->Children().rend(); ++it)
            stack.push_back(it->get());
    while (!stack.empty()) {
        const FolderNode* node = stack.back();
        stack.pop_back();
        // Pushed in reverse so that the first child is popped next, and before the code test, so
        // that locked nodes under an unlocked folder are still reached.
        for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it)
            stack.push_back(it->get());
        const std::uint32_t code = node->Item().PasswordCode();
        // A zero code would also read as the end of the records.
        if (code == 0) continue;

        const std::u16string path = tree.FilePath(*node);
        const bool drive = node->Item().DriveType() != 0;
        // Stays equal to the path when no short path is obtained, and then neither extra record is
        // written.
        std::u16string alternative = path;
        if (drive) {
            StripBackSlash(alternative);
        } else {
            std::u16string shortPath;
            if (tree.Shell().ShortPath(path, shortPath)) alternative = shortPath;
        }
        AppendRecord(out, code, path);
        if (!EqualsNoCase(alternative, path)) AppendRecord(out, code, alternative);
        // A drive has no folder part: "C:\" would give "C:\C:".
        if (!drive) {
            // With "C:\Long Folder\Sub Folder" and the short path "C:\LONGFO~1\SUBFOL~1" this
            // gives "C:\Long Folder\SUBFOL~1", a third record. For "C:\Long Folder" it gives
            // "C:\LONGFO~1", the alternative again, so nothing is added.
            const std::u16string mixed = JoinPath(FolderPart(path), LastComponent(alternative));
            if (!EqualsNoCase(mixed, path) && !EqualsNoCase(mixed, alternative))
                AppendRecord(out, code, mixed);
        }
    }
    out.insert(out.end(), 6, 0);
    return out;
}

bool WritePasswordList(FolderTree& tree, IFileSystem& files, IPrompts& prompts,
                       const std::u16string& workingFolder, std::uint32_t masterCode,
                       const std::function<void()>& importQvp) {
    const std::u16string path = JoinPath(workingFolder, kPasswordListName);
    std::uint32_t oldAttributes = 0;
    const bool hadFile = files.GetAttributes(path, oldAttributes) && !(oldAttributes & AttrDirectory);
    // The old file stays until the new one replaces it: a write that fails must not leave the
    // driver without any password lock.
    if (hadFile) files.SetAttributes(path, AttrNormal);
    const std::vector<std::uint8_t> bytes = EncodePasswordList(tree, masterCode);
    bool written = false;
    for (;;) {
        FileError error = FileError::None;
        // Written beside and moved into place, so the driver never meets half a file.
        if (WriteFileSafely(files, path, bytes.data(), bytes.size(), error)) {
            written = true;
            break;
        }
        if (prompts.MsgFmt(MbRetryCancel | MbIconError, IDP_CANNOT_WRITE_QVP, {path}) != IdRetry) break;
    }
    // Also runs after a failed write, because the old file's attributes were cleared above.
    if (written || hadFile) files.SetAttributes(path, hadFile ? oldAttributes : AttrArchive);
    // The core library reads the file only when it holds what was just built.
    if (written && importQvp) importQvp();
    return written;
}

}  // namespace qv
