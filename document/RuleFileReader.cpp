/*
 * Turns the bytes of both file kinds into plain structures, or throws at the first thing that does
 * not fit. A rule file is read as 16-bit little-endian units: the fixed header gives four section
 * lengths, and each non-empty section is cut out as a sub-reader that must be used up to its last
 * unit. Folder levels recurse in the same way, one sub-reader per nested level. Sections carry no
 * tags, so they must be taken from the main reader in header order. The password-lock file goes
 * through ArchiveReader instead, record by record up to a zero code.
 */
#include "document/RuleFileReader.h"

#include "document/PasswordList.h"
#include "document/RuleFile.h"

namespace qv {

namespace {

// Reads 16-bit units inside [pos, end); offsets in errors are bytes.
class UnitReader {
public:
    // begin and end count units, not bytes; the caller must make sure that 2 * end bytes exist.
    UnitReader(const std::uint8_t* data, std::size_t begin, std::size_t end)
        : data_(data), pos_(begin), end_(end) {}

    std::uint16_t Get(const char* what) {
        if (pos_ >= end_) Fail(ArchiveErrorKind::EndOfFile, std::string("section ends inside ") + what);
        const std::uint16_t v = static_cast<std::uint16_t>(data_[2 * pos_] | (data_[2 * pos_ + 1] << 8));
        ++pos_;
        return v;
    }
    std::uint32_t Get32(const char* what) {
        // The low half comes first. Reading it in its own statement fixes the order of the two Get
        // calls: units 0x5678, 0x1234 give 0x12345678.
        const std::uint32_t lo = Get(what);
        return lo | (std::uint32_t(Get(what)) << 16);
    }
    std::u16string Text(std::size_t units, const char* what) {
        // Checked before the string is allocated, so a damaged length cannot ask for more than the
        // section holds. pos_ never passes end_, so the subtraction cannot wrap.
        if (units > end_ - pos_)
            Fail(ArchiveErrorKind::EndOfFile, std::string("section ends inside ") + what);
        std::u16string s(units, u'\0');
        for (auto& c : s) c = static_cast<char16_t>(Get(what));
        return s;
    }
    // Units up to a 0 unit, which is consumed.
    std::u16string Terminated(const char* what) {
        std::u16string s;
        for (std::uint16_t c = Get(what); c != 0; c = Get(what)) s.push_back(static_cast<char16_t>(c));
        return s;
    }
    void Zero(const char* what) {
        // Kept because Get moves on, and the error should point at the offending unit.
        const std::size_t at = pos_;
        if (Get(what) != 0) FailAt(at, ArchiveErrorKind::Format, std::string("missing 0 after ") + what);
    }
    // A sub-reader over the next `units` units, which this reader skips.
    UnitReader Sub(std::size_t units, const char* what) {
        if (units > end_ - pos_)
            Fail(ArchiveErrorKind::EndOfFile, std::string("length beyond its section: ") + what);
        // Positions stay absolute in the same data, so errors from a sub-reader still give offsets
        // from the start of the file.
        UnitReader sub(data_, pos_, pos_ + units);
        pos_ += units;
        return sub;
    }
    void ExpectEnd(const char* what) const {
        if (pos_ != end_) Fail(ArchiveErrorKind::Format, std::string("data after the end of ") + what);
    }
    bool AtEnd() const { return pos_ == end_; }
    std::size_t Pos() const { return pos_; }
    // Looks ahead without moving. Past the end it gives 0xFFFF, which cannot be mistaken for the 0
    // units that end a level.
    std::uint16_t Peek(std::size_t ahead) const {
        const std::size_t at = pos_ + ahead;
        return at < end_ ? static_cast<std::uint16_t>(data_[2 * at] | (data_[2 * at + 1] << 8)) : 0xFFFF;
    }

    [[noreturn]] void Fail(ArchiveErrorKind kind, const std::string& what) const { FailAt(pos_, kind, what); }
    [[noreturn]] static void FailAt(std::size_t unit, ArchiveErrorKind kind, const std::string& what) {
        throw ArchiveError(kind, unit * 2, what);
    }

private:
    const std::uint8_t* data_;
    std::size_t pos_;
    std::size_t end_;
};

std::unique_ptr<QvdLevel> ReadLevel(UnitReader& r, std::size_t depth) {
    // Bounds the recursion. The root has depth 0, so depth 256 still passes and 257 fails.
    if (depth > kMaxRuleLevelDepth) r.Fail(ArchiveErrorKind::Format, "folder levels nested too deeply");
    auto level = std::make_unique<QvdLevel>();
    level->mixed = r.Get("a level");
    level->access = r.Get("a level");
    level->inheritedVisibility = r.Get("a level");
    for (;;) {
        // Two 0 units end the level. An entry with neither a short name nor a name would start the
        // same way, so it cannot be stored; 0, 5 starts an entry without a short name whose name
        // has 5 units.
        if (r.Peek(0) == 0 && r.Peek(1) == 0) {
            r.Get("a level");
            r.Get("a level");
            break;
        }
        QvdEntry e;
        const std::uint16_t s = r.Get("an entry");
        // Without a short name there is no closing 0 either, and shortName stays unset. The name
        // below has its closing 0 even at length 0.
        if (s != 0) {
            e.shortName = r.Text(s, "a short name");
            r.Zero("a short name");
        }
        const std::uint16_t m = r.Get("an entry");
        e.name = r.Text(m, "a name");
        r.Zero("a name");
        e.access = r.Get("an entry");
        e.flags = r.Get("an entry");
        const std::uint16_t k = r.Get("an entry");
        if (k != 0) {
            // k is the nested level's size in units; ExpectEnd catches a level that ends before
            // using all of it.
            UnitReader sub = r.Sub(k, "a level");
            e.level = ReadLevel(sub, depth + 1);
            sub.ExpectEnd("a level");
        }
        level->entries.push_back(std::move(e));
    }
    return level;
}

std::vector<std::u16string> ReadMaskList(UnitReader& r) {
    std::vector<std::u16string> masks;
    const std::uint16_t count = r.Get("a mask list");
    // A count of 0 is the whole list, with no closing 0. Otherwise it is a size in units, not a
    // number of masks: the single mask *.c takes 6, which are its length 4, three characters, a 0
    // and the list's closing 0.
    if (count == 0) return masks;
    UnitReader list = r.Sub(count, "a mask list");
    for (std::uint16_t n = list.Get("a mask list"); n != 0; n = list.Get("a mask list")) {
        // The stored length includes the mask's closing 0. n is at least 1 here, so n - 1 cannot
        // wrap.
        masks.push_back(list.Text(n - 1u, "a mask"));
        list.Zero("a mask");
    }
    list.ExpectEnd("a mask list");
    return masks;
}

}  // namespace

QvdFile ParseQvdFile(std::span<const std::uint8_t> bytes) {
    QvdFile f;
    if (bytes.empty()) {
        f.empty = true;
        return f;
    }
    if (bytes.size() % 2 != 0)
        throw ArchiveError(ArchiveErrorKind::Format, bytes.size() - 1, "odd number of bytes in a rule file");
    const std::size_t units = bytes.size() / 2;
    UnitReader r(bytes.data(), 0, units);
    f.magic = r.Get32("the header");
    if (f.magic != kQvdMagic) UnitReader::FailAt(0, ArchiveErrorKind::Format, "not a rule file (bad magic)");
    // Stored as read; no version is refused here.
    f.version = r.Get32("the header");
    for (auto& l : f.lengths) l = r.Get("the header");
    // Read to keep the position right; the value is neither checked nor kept.
    r.Get("the header");
    const std::size_t endAt = r.Pos();
    f.endOffset = r.Get("the header");
    for (auto& w : f.permissions) w = r.Get32("the header");
    std::size_t sum = kQvdHeaderUnits;
    for (auto l : f.lengths) sum += l;
    // The sum is a size_t while endOffset has 16 bits, so header and sections adding up to more
    // than 65535 units are refused here instead of wrapping.
    if (f.endOffset != sum)
        UnitReader::FailAt(endAt, ArchiveErrorKind::Format, "end offset does not match the lengths");
    // The size must be exactly the sum plus one unit for the end marker: a sum of 40 needs 41
    // units, or 82 bytes.
    if (units < sum + 1) throw ArchiveError(ArchiveErrorKind::EndOfFile, bytes.size(), "rule file cut short");
    if (units > sum + 1) UnitReader::FailAt(sum + 1, ArchiveErrorKind::Format, "data after the end marker");

    if (f.lengths[0]) {
        UnitReader tree = r.Sub(f.lengths[0], "the folder tree");
        f.tree = ReadLevel(tree, 0);
        tree.ExpectEnd("the folder tree");
    }
    if (f.lengths[1]) {
        UnitReader filters = r.Sub(f.lengths[1], "the filters");
        // Each filter is preceded by its size in units, and a 0 ends the list. The smallest filter
        // has size 7: six empty mask lists of one unit each, then the access.
        for (std::uint16_t e = filters.Get("the filters"); e != 0; e = filters.Get("the filters")) {
            UnitReader entry = filters.Sub(e, "a filter");
            QvdFilter flt;
            for (auto& list : flt.masks) list = ReadMaskList(entry);
            flt.access = entry.Get("a filter");
            entry.ExpectEnd("a filter");
            f.filters.push_back(std::move(flt));
        }
        filters.ExpectEnd("the filters");
    }
    // With length 0 trusted stays unset, which differs from a section that holds an option and an
    // empty list.
    if (f.lengths[2]) {
        UnitReader trusted = r.Sub(f.lengths[2], "the trusted programs");
        QvdTrusted t;
        t.option = trusted.Get("the trusted programs");
        // An empty string, a lone 0 unit, ends the list. p is assigned anew before the next test,
        // so the body may move from it.
        for (std::u16string p = trusted.Terminated("a trusted program"); !p.empty();
             p = trusted.Terminated("a trusted program"))
            t.list.push_back(std::move(p));
        trusted.ExpectEnd("the trusted programs");
        f.trusted = std::move(t);
    }
    if (f.lengths[3]) {
        UnitReader listing = r.Sub(f.lengths[3], "the folder listing");
        for (std::u16string p = listing.Terminated("a listed folder"); !p.empty();
             p = listing.Terminated("a listed folder"))
            f.listing.push_back(std::move(p));
        // Unlike the trusted programs, the listing has one more 0 behind the empty string that
        // ends it.
        listing.Zero("the folder listing");
        listing.ExpectEnd("the folder listing");
    }
    f.endMarker = r.Get("the end marker");
    if (f.endMarker != kQvdEndMarker) UnitReader::FailAt(sum, ArchiveErrorKind::Format, "bad end marker");
    return f;
}

QvpFile ParseQvpFile(std::span<const std::uint8_t> bytes) {
    QvpFile f;
    ArchiveReader ar(bytes.data(), bytes.size());
    ar.Bytes(f.header.data(), f.header.size());
    QVP_DATA header;
    header.bytes = f.header;
    if (!header.IsValid())
        throw ArchiveError(ArchiveErrorKind::Format, 0, "not a password-lock file (bad header)");
    f.masterPasswordCode = header.MasterPasswordCode();
    for (;;) {
        const std::uint32_t code = ar.Dword();
        // There is no record count. Code 0 marks the end and must be followed by a 0 word and
        // nothing else, so no record can carry code 0.
        if (code == 0) {
            const std::size_t at = ar.Offset();
            if (ar.Word() != 0)
                throw ArchiveError(ArchiveErrorKind::Format, at, "bad end of the password list");
            if (!ar.AtEnd()) ar.FailFormat("data after the end of the password list");
            return f;
        }
        QvpRecord rec;
        rec.code = code;
        for (std::uint16_t c = ar.Word(); c != 0; c = ar.Word()) rec.path.push_back(static_cast<char16_t>(c));
        f.records.push_back(std::move(rec));
    }
}

}  // namespace qv
