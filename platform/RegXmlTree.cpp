/*
 * Copies a registry key into a tree in memory, turns the tree into line-based text, and does both
 * steps in reverse. On the way out ReadKey fills the tree and AppendKey walks it, with AppendValue
 * choosing a readable form for a value or falling back to hex. On the way in ParseTreeText takes
 * the text line by line, Tokenize cuts a line into words and quoted strings, and ParseValueData
 * rebuilds the bytes. Writer and reader must change together, because the reader refuses words,
 * escapes and number shapes it does not know.
 */
#include "platform/RegXmlTree.h"

#include <cstdint>
#include <unordered_set>

#include "base/Text.h"
#include "platform/Files.h"

namespace qv {

namespace {

constexpr std::string_view kHeaderWord = "Quorvane settings";

// ---- registry <-> tree ----

bool ReadKey(IRegistry& registry, RegRoot root, const std::u16string& path, std::u16string_view name,
             std::size_t depth, RegXmlTree& out) {
    // The caller starts at depth 1, so a key at level 32 is still read and one at level 33 makes
    // the whole copy fail rather than be cut off.
    if (depth > kMaxTreeDepth) return false;
    out.name = std::u16string(name);
    if (!registry.ListValues(root, path, out.values)) return false;
    std::vector<std::u16string> names;
    if (!registry.ListSubKeys(root, path, names)) return false;
    // All children are created before the recursion, so each call fills its own element in place
    // and the vector does not move while references into it are in use.
    out.subkeys.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!ReadKey(registry, root, JoinKeyPath(path, names[i]), names[i], depth + 1, out.subkeys[i]))
            return false;
    return true;
}

bool WriteKey(IRegistry& registry, RegRoot root, const std::u16string& parentPath, const RegXmlTree& tree,
              std::size_t depth) {
    // A backslash separates levels in a registry path, so a name holding one would create nested
    // keys instead of one. The check runs as each key is reached, so a bad name deep in the tree
    // is found only after the keys before it have been written.
    if (depth > kMaxTreeDepth || tree.name.empty() || tree.name.find(u'\\') != std::u16string::npos)
        return false;
    const std::u16string path = JoinKeyPath(parentPath, tree.name);
    // The key has to exist before its values are set and before its subkeys are created under the
    // same path.
    if (!registry.CreateKey(root, path)) return false;
    for (const auto& v : tree.values)
        if (!registry.SetValue(root, path, v)) return false;
    for (const auto& sub : tree.subkeys)
        if (!WriteKey(registry, root, path, sub, depth + 1)) return false;
    return true;
}

// ---- text format 1: writing ----

std::u16string UnitsOf(const std::vector<std::uint8_t>& data) {
    std::u16string units;
    units.reserve(data.size() / 2);
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return units;
}

// Writes a fixed number of digits, highest first, with leading zeros: 0x1F with 4 digits gives
// "001F". Bits above the requested digits are not written.
void AppendHex(std::string& out, std::uint64_t v, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) out.push_back(kDigits[(v >> (4 * i)) & 0xF]);
}

// A UTF-16 text as a quoted UTF-8 string. Control characters and lone surrogates become \uXXXX,
// so every unit comes back exactly.
void AppendQuoted(std::string& out, std::u16string_view s) {
    out.push_back('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        // A valid pair is tested first and converted as a whole, because neither half has a UTF-8
        // form of its own. The extra step of i skips the low half, which would otherwise be
        // escaped as a lone surrogate.
        if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out += ToUtf8(s.substr(i, 2));
            ++i;
        } else if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'"') {
            out += "\\\"";
        } else if (c == u'\t') {
            // Line breaks must be escaped because the reader cuts the text at '\n' before it looks
            // at quotes. It also refuses raw control characters, tabs included, inside a quoted
            // string.
            out += "\\t";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F || high || low) {
            out += "\\u";
            AppendHex(out, c, 4);
        } else {
            out += ToUtf8(s.substr(i, 1));
        }
    }
    out.push_back('"');
}

// Data that reads as one string ending with its single terminator, or an empty list of strings.
bool IsCleanSz(const std::vector<std::uint8_t>& data, std::u16string& text) {
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    std::u16string units = UnitsOf(data);
    if (units.back() != 0) return false;
    units.pop_back();
    if (units.find(u'\0') != std::u16string::npos) return false;
    text = std::move(units);
    return true;
}

// Data of the form "a\0b\0\0" (or "\0" for no strings) with no empty string inside.
bool IsCleanMulti(const std::vector<std::uint8_t>& data, std::vector<std::u16string>& list) {
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    const std::u16string units = UnitsOf(data);
    if (units.back() != 0) return false;
    list.clear();
    std::size_t start = 0;
    while (start + 1 < units.size()) {
        // The last unit is known to be zero, so this search always finds an end.
        const std::size_t end = units.find(u'\0', start);
        if (end == start) return false;  // an empty string would end the list early
        list.push_back(units.substr(start, end - start));
        start = end + 1;
    }
    return start + 1 == units.size();
}

void AppendHexBytes(std::string& out, const std::vector<std::uint8_t>& data) {
    for (std::uint8_t b : data) {
        out.push_back(' ');
        AppendHex(out, b, 2);
    }
}

// Goes from the last byte to the first, so 78 56 34 12 gives 0x12345678. The callers pass 4 or 8
// bytes; with more than 8, the highest ones would be shifted out.
std::uint64_t LittleEndian(const std::vector<std::uint8_t>& data) {
    std::uint64_t v = 0;
    for (std::size_t i = data.size(); i > 0; --i) v = (v << 8) | data[i - 1];
    return v;
}

// Picks the form by type and by whether the data fits that type exactly. A value whose data does
// not fit, such as a dword of 3 bytes or a string without terminator, goes to the last branch,
// which stores the type number and the raw bytes. This is what lets odd values come back
// unchanged.
void AppendValue(std::string& out, const RegValue& v) {
    out += "value ";
    AppendQuoted(out, v.name);
    std::u16string text;
    std::vector<std::u16string> list;
    if ((v.type == RegSz || v.type == RegExpandSz) && IsCleanSz(v.data, text)) {
        out += v.type == RegSz ? " sz " : " expand ";
        AppendQuoted(out, text);
    } else if (v.type == RegMultiSz && IsCleanMulti(v.data, list)) {
        out += " multi";
        for (const auto& s : list) {
            out.push_back(' ');
            AppendQuoted(out, s);
        }
    } else if (v.type == RegDword && v.data.size() == 4) {
        out += " dword 0x";
        AppendHex(out, LittleEndian(v.data), 8);
    } else if (v.type == RegQword && v.data.size() == 8) {
        out += " qword 0x";
        AppendHex(out, LittleEndian(v.data), 16);
    } else if (v.type == RegBinary) {
        out += " binary";
        AppendHexBytes(out, v.data);
    } else {
        // With no data the line ends after "hex", which the reader accepts as a value of zero
        // bytes.
        out += " type " + std::to_string(v.type) + " hex";
        AppendHexBytes(out, v.data);
    }
    out.push_back('\n');
}

bool AppendKey(std::string& out, const RegXmlTree& tree, std::size_t depth) {
    if (depth > kMaxTreeDepth) return false;
    // Depth counts from 1, so the top key has no indent; a depth of 0 would wrap around here. The
    // reader skips leading blanks, so the indent is only for people.
    const std::string indent(2 * (depth - 1), ' ');
    out += indent + "key ";
    AppendQuoted(out, tree.name);
    out.push_back('\n');
    for (const auto& v : tree.values) {
        out += indent + "  ";
        AppendValue(out, v);
        // Checking after each value stops a huge tree early instead of building all its text
        // first. The header lines are already in the buffer and count towards the limit.
        if (out.size() > kMaxSettingsFileBytes) return false;
    }
    for (const auto& sub : tree.subkeys)
        if (!AppendKey(out, sub, depth + 1)) return false;
    out += indent + "end\n";
    return out.size() <= kMaxSettingsFileBytes;
}

// ---- text format 1: reading ----

// One token of a line: a bare word, or a quoted string already unescaped.
struct Token {
    // Tells which field is filled: text when true, word when false. The reader relies on it to
    // keep the keyword key apart from a quoted "key".
    bool quoted = false;
    // Points into the line being parsed, so a token must not outlive the text given to
    // ParseTreeText.
    std::string_view word;
    std::u16string text;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one UTF-8 sequence strictly (no overlong forms, no encoded surrogates).
bool DecodeUtf8(std::string_view s, std::size_t& i, std::u16string& out) {
    const auto c0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c0 < 0x80) {
        out.push_back(c0);
        ++i;
        return true;
    } else if (c0 >= 0xC2 && c0 <= 0xDF) {
        len = 2, cp = c0 & 0x1F;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        len = 3, cp = c0 & 0x0F;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        len = 4, cp = c0 & 0x07;
    } else {
        return false;
    }
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point that needs this length; anything lower is an overlong form. E0 80 80
    // decodes to 0 and is refused because three bytes must give at least 0x800.
    const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
        // Splits the code point into a surrogate pair: 0x1F600 becomes 0xF600, whose upper bits
        // give 0xD83D and whose lower ten bits give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
    return true;
}

// Expects i on the opening quote and leaves it just past the closing one. The unescaped text is
// appended to out, which may hold a partial string when the result is false.
bool ParseQuoted(std::string_view line, std::size_t& i, std::u16string& out) {
    ++i;  // opening quote
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            ++i;
            // The closing quote must be followed by a blank or the end of the line, so "a"b is an
            // error and not two tokens.
            return i == line.size() || IsBlank(line[i]);
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        if (c != '\\') {
            if (!DecodeUtf8(line, i, out)) return false;
            continue;
        }
        if (i + 1 >= line.size()) return false;
        const char e = line[i + 1];
        i += 2;
        switch (e) {
            case '\\':
                out.push_back(u'\\');
                break;
            case '"':
                out.push_back(u'"');
                break;
            case 't':
                out.push_back(u'\t');
                break;
            case 'n':
                out.push_back(u'\n');
                break;
            case 'r':
                out.push_back(u'\r');
                break;
            case 'u': {
                if (i + 4 > line.size()) return false;
                unsigned v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int d = HexDigit(line[i + static_cast<std::size_t>(k)]);
                    if (d < 0) return false;
                    v = v * 16 + static_cast<unsigned>(d);
                }
                // The unit is taken as it is, without checking for pairs, because the writer
                // stores lone surrogates this way and they must come back unchanged.
                out.push_back(static_cast<char16_t>(v));
                i += 4;
                break;
            }
            default:
                return false;
        }
    }
    return false;  // no closing quote
}

// An empty or blank line succeeds with no tokens. A '#' has no special meaning here, so a comment
// after a key or value is read as further tokens and normally makes the line fail; only whole
// comment lines are skipped, by ParseTreeText.
bool Tokenize(std::string_view line, std::vector<Token>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) return true;
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            if (!ParseQuoted(line, i, t.text)) return false;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            t.word = line.substr(start, i - start);
        }
        tokens.push_back(std::move(t));
    }
}

// Needs "0x" and 1 to maxDigits digits, so "0x1F" gives 31 while "0x" alone is refused. The digit
// limit also keeps the value within its type: 8 digits fill a dword, 16 a qword.
bool ParseHexNumber(std::string_view word, std::size_t maxDigits, std::uint64_t& v) {
    if (word.size() < 3 || word.size() > 2 + maxDigits || word[0] != '0' ||
        (word[1] != 'x' && word[1] != 'X'))
        return false;
    v = 0;
    for (char c : word.substr(2)) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    return true;
}

bool ParseDecimal32(std::string_view word, std::uint32_t& v) {
    // Ten digits are enough for 4294967295, and even 9999999999 fits in 64 bits, so the sum cannot
    // overflow before the range check after the loop.
    if (word.empty() || word.size() > 10) return false;
    std::uint64_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 0xFFFFFFFFull) return false;
    v = static_cast<std::uint32_t>(n);
    return true;
}

// Each byte must be a bare word of exactly two digits: "0A" is taken, "A" and "0A0B" are not. No
// tokens from `from` onwards means no bytes, which is valid.
bool ParseHexBytes(const std::vector<Token>& tokens, std::size_t from, std::vector<std::uint8_t>& data) {
    for (std::size_t k = from; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.quoted || t.word.size() != 2 || HexDigit(t.word[0]) < 0 || HexDigit(t.word[1]) < 0)
            return false;
        data.push_back(static_cast<std::uint8_t>(HexDigit(t.word[0]) * 16 + HexDigit(t.word[1])));
    }
    return true;
}

void PutUnits(std::vector<std::uint8_t>& data, std::u16string_view s) {
    for (char16_t c : s) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

// The value part of a "value" line: tokens[2] names the form.
TreeFileError ParseValueData(const std::vector<Token>& tokens, RegValue& v) {
    if (tokens.size() < 3 || tokens[2].quoted) return TreeFileError::BadSyntax;
    const std::string_view form = tokens[2].word;
    v.data.clear();
    if (form == "sz" || form == "expand") {
        if (tokens.size() != 4 || !tokens[3].quoted) return TreeFileError::WrongType;
        v.type = form == "sz" ? RegSz : RegExpandSz;
        PutUnits(v.data, tokens[3].text);
        // The length is given explicitly because a view built from the pointer alone would stop at
        // the zero and be empty, leaving out the terminator.
        PutUnits(v.data, std::u16string_view(u"\0", 1));
    } else if (form == "multi") {
        v.type = RegMultiSz;
        for (std::size_t k = 3; k < tokens.size(); ++k) {
            // An empty string, or a zero unit inside one, would end the list early for whoever
            // reads the stored value, so neither is accepted.
            if (!tokens[k].quoted || tokens[k].text.empty() ||
                tokens[k].text.find(u'\0') != std::u16string::npos)
                return TreeFileError::WrongType;
            PutUnits(v.data, tokens[k].text);
            PutUnits(v.data, std::u16string_view(u"\0", 1));
        }
        // The list's own terminator comes after the last string, so "multi" without strings gives
        // the two bytes 00 00, the form IsCleanMulti accepts as an empty list.
        PutUnits(v.data, std::u16string_view(u"\0", 1));
    } else if (form == "dword" || form == "qword") {
        const bool dword = form == "dword";
        std::uint64_t n = 0;
        if (tokens.size() != 4 || tokens[3].quoted || !ParseHexNumber(tokens[3].word, dword ? 8 : 16, n))
            return TreeFileError::WrongType;
        v.type = dword ? RegDword : RegQword;
        // The number is stored low byte first, the reverse of LittleEndian, and always at full
        // width: dword 0x1 becomes 01 00 00 00.
        for (int i = 0; i < (dword ? 4 : 8); ++i) v.data.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    } else if (form == "binary") {
        v.type = RegBinary;
        if (!ParseHexBytes(tokens, 3, v.data)) return TreeFileError::WrongType;
    } else if (form == "type") {
        // The token after "type" is a decimal type number, then comes "hex", so data starts at
        // index 5. Any 32-bit number is accepted, known type or not.
        if (tokens.size() < 5 || tokens[3].quoted || !ParseDecimal32(tokens[3].word, v.type) ||
            tokens[4].quoted || tokens[4].word != "hex")
            return TreeFileError::WrongType;
        if (!ParseHexBytes(tokens, 5, v.data)) return TreeFileError::WrongType;
    } else {
        return TreeFileError::BadSyntax;
    }
    return TreeFileError::None;
}

}  // namespace

bool ReadRegSubKeyToTree(IRegistry& registry, RegRoot root, std::u16string_view parentPath,
                         std::u16string_view name, RegXmlTree& tree) {
    // Reading into a local tree keeps a failure halfway down from leaving a partial copy with the
    // caller.
    RegXmlTree out;
    if (name.empty() || !ReadKey(registry, root, JoinKeyPath(parentPath, name), name, 1, out)) return false;
    tree = std::move(out);
    return true;
}

bool WriteRegSubKeyFromTree(IRegistry& registry, RegRoot root, std::u16string_view parentPath,
                            const RegXmlTree& tree) {
    return WriteKey(registry, root, std::u16string(parentPath), tree, 1);
}

bool FormatTreeText(const RegXmlTree& tree, std::string& text) {
    std::string out;
    out += kHeaderWord;
    out += " " + std::to_string(kTreeTextFormat) + "\n";
    out += "# Quorvane settings, moved here from the registry when the program ended.\n";
    if (!AppendKey(out, tree, 1)) return false;
    text = std::move(out);
    return true;
}

// Handles one line at a time, with a stack of open keys in place of recursion: "key" pushes, "end"
// pops, and "value" adds to the innermost key. The first faulty line ends the parse and its number
// is returned.
TreeParseResult ParseTreeText(std::string_view text, RegXmlTree& tree) {
    if (text.size() > kMaxSettingsFileBytes) return {TreeFileError::TooLarge, 0};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    RegXmlTree root;
    // The pointers stay valid because a key gains siblings only after its own "end" has taken it
    // off the stack. Adding a child may move its closed siblings, but none of those is still
    // listed here.
    std::vector<RegXmlTree*> open;  // keys whose "end" is still to come, outermost first
    // The names given so far in each open key (upper-cased), so that each check is one look-up.
    struct GivenNames {
        std::unordered_set<std::u16string> subkeys, values;
    };
    // Runs in step with open: both are pushed and popped together, so given.back() belongs to
    // open.back().
    std::vector<GivenNames> given;
    bool rootClosed = false;
    bool headerSeen = false;
    std::vector<Token> tokens;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        // The last line need not end with a line break; pos then lands past the end and stops the
        // loop.
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Accepts Windows line ends, for instance after the file was saved in an editor.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // The header must be the very first line; blank lines and comments are skipped only after
        // it. The +2 asks for the space and at least one digit after the words.
        if (!headerSeen) {
            const std::string_view header = line;
            if (header.substr(0, kHeaderWord.size()) != kHeaderWord ||
                header.size() < kHeaderWord.size() + 2 || header[kHeaderWord.size()] != ' ')
                return {TreeFileError::NotOurs, lineNo};
            std::uint32_t format = 0;
            if (!ParseDecimal32(header.substr(kHeaderWord.size() + 1), format))
                return {TreeFileError::NotOurs, lineNo};
            if (format != static_cast<std::uint32_t>(kTreeTextFormat))
                return {TreeFileError::NewerFormat, lineNo};
            headerSeen = true;
            continue;
        }

        std::size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        if (first == line.size() || line[first] == '#') continue;
        if (!Tokenize(line, tokens) || tokens.empty() || tokens[0].quoted)
            return {TreeFileError::BadSyntax, lineNo};
        // Once the outermost key is closed, only blank lines and comments may follow, so a file
        // holds exactly one top key.
        if (rootClosed) return {TreeFileError::BadSyntax, lineNo};

        const std::string_view keyword = tokens[0].word;
        if (keyword == "key") {
            if (tokens.size() != 2 || !tokens[1].quoted) return {TreeFileError::BadSyntax, lineNo};
            const std::u16string& name = tokens[1].text;
            if (name.empty() || name.size() > kMaxKeyNameUnits || name.find(u'\\') != std::u16string::npos)
                return {TreeFileError::BadName, lineNo};
            // With 32 keys open, one more would be level 33, the same limit that ReadKey and
            // AppendKey apply.
            if (open.size() >= kMaxTreeDepth) return {TreeFileError::TooDeep, lineNo};
            RegXmlTree* key;
            if (open.empty()) {
                if (!root.name.empty()) return {TreeFileError::BadSyntax, lineNo};
                key = &root;
            } else {
                auto& siblings = open.back()->subkeys;
                // Registry key names ignore case, so "Abc" and "ABC" under one parent would merge
                // into a single key when written. The comparison folds ASCII letters only.
                if (!given.back().subkeys.insert(ToUpperAsciiCopy(name)).second)
                    return {TreeFileError::BadName, lineNo};
                siblings.emplace_back();
                key = &siblings.back();
            }
            key->name = name;
            open.push_back(key);
            given.emplace_back();
        } else if (keyword == "end") {
            if (tokens.size() != 1 || open.empty()) return {TreeFileError::BadSyntax, lineNo};
            open.pop_back();
            given.pop_back();
            rootClosed = open.empty();
        } else if (keyword == "value") {
            if (open.empty()) return {TreeFileError::BadSyntax, lineNo};
            if (tokens.size() < 3 || !tokens[1].quoted) return {TreeFileError::BadSyntax, lineNo};
            RegValue v;
            v.name = tokens[1].text;
            // An empty name is allowed, unlike for keys, because it stands for a key's default
            // value. Value names have their own set, so a value and a subkey may share a name.
            if (v.name.size() > kMaxValueNameUnits ||
                !given.back().values.insert(ToUpperAsciiCopy(v.name)).second)
                return {TreeFileError::BadName, lineNo};
            const TreeFileError e = ParseValueData(tokens, v);
            if (e != TreeFileError::None) return {e, lineNo};
            open.back()->values.push_back(std::move(v));
        } else {
            return {TreeFileError::BadSyntax, lineNo};
        }
    }
    if (!headerSeen) return {TreeFileError::NotOurs, 0};
    // The text ran out with keys still open, or with no key at all after the header.
    if (!rootClosed) return {TreeFileError::Truncated, lineNo};
    tree = std::move(root);
    return {};
}

bool WriteTreeToFile(IFileSystem& fs, const std::u16string& path, const RegXmlTree& tree, int format) {
    std::string text;
    // The whole text is built before the file is touched, so a tree that is too large or too deep
    // leaves the existing file alone.
    if (format != kTreeTextFormat || !FormatTreeText(tree, text)) return false;
    FileError error;
    return WriteFileSafely(fs, path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

bool ReadTreeFromFile(IFileSystem& fs, const std::u16string& path, RegXmlTree& tree,
                      TreeParseResult* result) {
    TreeParseResult local;
    // Gives the code below one place to store the outcome, whether or not the caller asked for it.
    TreeParseResult& r = result ? *result : local;
    std::vector<std::uint8_t> bytes;
    FileError error;
    if (!fs.ReadFileLimited(path, kMaxSettingsFileBytes, bytes, error)) {
        r = {error == FileError::TooLarge ? TreeFileError::TooLarge : TreeFileError::CannotRead, 0};
        return false;
    }
    r = ParseTreeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), tree);
    return r.error == TreeFileError::None;
}

}  // namespace qv
