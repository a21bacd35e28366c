#include "config/ini_line.h"

#include "config/string_helpers.h"
#include "config/text_codec.h"
#include "config/win_handles.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Decoded texts go into blocks of this many characters (a longer line gets a block of its own):
// small enough that the heap hands the same memory out again, operation after operation.
const size_t kBlockCharacters = 16 * 1024;

// Rooms for the bytes and the lines of files read (see TakeByteRoom, TakeLineRoom): only those of
// long files, and two of each, as an install holds two readings of wincmd.ini at once. What is kept
// is as large as the largest file read, which Total Commander holds in memory too.
constexpr size_t kRoomWorthKeeping = 64 * 1024;
constexpr size_t kRoomsKept = 2;

struct FileRooms {
    SRWLOCK lock = SRWLOCK_INIT;
    std::vector<std::string> rooms;
    std::vector<std::vector<IniLine>> lineRooms;
};

FileRooms& Rooms() {
    static FileRooms rooms;
    return rooms;
}

bool IsAsciiBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Writes the bytes as UTF-16 when they are all ASCII (each byte is then its own character) and
// returns true; false otherwise, with `to` undefined.
bool WidenAscii(const char* bytes, size_t size, wchar_t* to) {
    const unsigned char* __restrict from = reinterpret_cast<const unsigned char*>(bytes);
    wchar_t* __restrict out = to;
    unsigned char high = 0;
    for (size_t i = 0; i < size; ++i) {
        high |= from[i];
        out[i] = from[i];
    }
    return high < 0x80;
}

// Decoders for a line that is not all ASCII. Neither gives more characters than there are bytes.
size_t DecodeAnsi(const char* bytes, size_t size, wchar_t* to) {
    const int chars = MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(size), to, static_cast<int>(size));
    if (chars > 0) return static_cast<size_t>(chars);
    // Should a code page ever make more characters than bytes, the text is cut, never overrun (the
    // line's bytes are kept all the same).
    const std::wstring text = WidenText(std::string(bytes, size), CP_ACP);
    const size_t kept = std::min(text.size(), size);
    std::copy(text.begin(), text.begin() + kept, to);
    return kept;
}

size_t DecodeUtf8(const char* bytes, size_t size, wchar_t* to) {
    const std::wstring text = DecodeUtf8Lossless(bytes, size);
    std::copy(text.begin(), text.end(), to);
    return text.size();
}

}  // namespace

std::string TakeByteRoom() {
    FileRooms& rooms = Rooms();
    SrwLockHold hold(rooms.lock, LockMode::Exclusive);
    std::string room;
    if (!rooms.rooms.empty()) {
        room = std::move(rooms.rooms.back());
        rooms.rooms.pop_back();
    }
    return room;
}

IniFileContent::~IniFileContent() {
    if (bytes_.capacity() < kRoomWorthKeeping) return;
    FileRooms& rooms = Rooms();
    SrwLockHold hold(rooms.lock, LockMode::Exclusive);
    if (rooms.rooms.size() < kRoomsKept) rooms.rooms.push_back(std::move(bytes_));
}

std::vector<IniLine> TakeLineRoom(size_t count) {
    std::vector<IniLine> room;
    {
        FileRooms& rooms = Rooms();
        SrwLockHold hold(rooms.lock, LockMode::Exclusive);
        for (auto kept = rooms.lineRooms.begin(); kept != rooms.lineRooms.end(); ++kept)
            if (kept->capacity() >= count) {
                room = std::move(*kept);
                rooms.lineRooms.erase(kept);
                break;
            }
    }
    room.reserve(count);
    return room;
}

void KeepLineRoom(std::vector<IniLine> lines) {
    if (lines.capacity() * sizeof(IniLine) < kRoomWorthKeeping) return;
    lines.clear();
    FileRooms& rooms = Rooms();
    SrwLockHold hold(rooms.lock, LockMode::Exclusive);
    if (rooms.lineRooms.size() < kRoomsKept) rooms.lineRooms.push_back(std::move(lines));
}

std::wstring_view IniFileContent::Decode(uint32_t start, uint32_t length, std::wstring_view prefix) const {
    const char* bytes = bytes_.data() + start;
    if (length == 0 && prefix.empty()) return std::wstring_view();
    const size_t most = (encoding_ == Utf16LeBom ? length / 2 : length) + prefix.size();
    wchar_t* to;
    if (most > kBlockCharacters) {
        // A block of its own, full at once: the block before it stays the last one, the one to fill.
        blocks_.emplace_back(new wchar_t[most]);
        to = blocks_.back().get();
        if (blocks_.size() > 1) std::swap(blocks_[blocks_.size() - 1], blocks_[blocks_.size() - 2]);
    } else {
        if (blocks_.empty() || blockFree_ < most) {
            blocks_.emplace_back(new wchar_t[kBlockCharacters]);
            blockFree_ = kBlockCharacters;
        }
        to = blocks_.back().get() + (kBlockCharacters - blockFree_);
    }
    const wchar_t* const begin = to;
    std::copy(prefix.begin(), prefix.end(), to);
    to += prefix.size();

    size_t count;
    if (encoding_ == Utf16LeBom) {
        count = length / 2;
        for (size_t i = 0; i < count; ++i)
            to[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    } else if (WidenAscii(bytes, length, to)) {
        count = length;
    } else {
        count = encoding_ == Utf8Bom ? DecodeUtf8(bytes, length, to) : DecodeAnsi(bytes, length, to);
    }
    count += prefix.size();
    if (most <= kBlockCharacters) blockFree_ -= count;
    return std::wstring_view(begin, count);
}

IniLine::IniLine(const IniFileContent& content, uint32_t start, uint32_t length)
    : content_(&content), byteStart_(start), byteLength_(length) {
    // The first character that is not ASCII white space, when it is ASCII: every encoding reads such
    // a byte (a UTF-16 unit below 0x80) as that character. Anything else may be a blank of its own.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(content.bytes().data()) + start;
    const size_t step = content.encoding() == Utf16LeBom ? 2 : 1;
    size_t i = 0;
    while (i + step <= length && IsAsciiBlank(bytes[i]) && (step == 1 || bytes[i + 1] == 0)) i += step;
    if (i + step > length) first_ = 0;
    else if (bytes[i] < 0x80 && (step == 1 || bytes[i + 1] == 0)) first_ = bytes[i];
    else first_ = kFirstUnknown;
}

// For the constructors only: the line holds nothing yet. Code-page bytes are kept in the same
// allocation, after the text.
void IniLine::SetOwnText(std::wstring_view text, std::string_view codePageBytes) {
    wchar_t* own = nullptr;
    const size_t byteUnits = (codePageBytes.size() + sizeof(wchar_t) - 1) / sizeof(wchar_t);
    if (!text.empty() || byteUnits > 0) {
        own = new wchar_t[text.size() + byteUnits];
        std::copy(text.begin(), text.end(), own);
        if (!codePageBytes.empty()) memcpy(own + text.size(), codePageBytes.data(), codePageBytes.size());
    }
    content_ = nullptr;
    text_ = own;
    textLength_ = static_cast<uint32_t>(text.size());
    byteStart_ = 0;
    byteLength_ = static_cast<uint32_t>(codePageBytes.size());
    decoded_ = false;
    numberLength_ = 0;
    first_ = FirstNonBlankOfText();
}

void IniLine::FreeOwnText() {
    if (!content_) {
        delete[] text_;
        byteLength_ = 0;
    }
    text_ = nullptr;
    textLength_ = 0;
}

// Every field as `other` has it: shares the file's content, or (when moving) takes its own text.
void IniLine::CopyFields(const IniLine& other) noexcept {
    content_ = other.content_;
    text_ = other.text_;
    textLength_ = other.textLength_;
    byteStart_ = other.byteStart_;
    byteLength_ = other.byteLength_;
    first_ = other.first_;
    decoded_ = other.decoded_;
    numberLength_ = other.numberLength_;
}

IniLine::IniLine(const IniLine& other) {
    if (other.content_) {
        CopyFields(other);
    } else {
        SetOwnText(other.text(), other.MadeBytes());
    }
}

IniLine::IniLine(IniLine&& other) noexcept { TakeFrom(other); }

// Takes over what `other` holds (its own text too) and leaves it an empty line.
void IniLine::TakeFrom(IniLine& other) noexcept {
    CopyFields(other);
    other.content_ = nullptr;
    other.text_ = nullptr;
    other.textLength_ = 0;
    other.byteLength_ = 0;
    other.first_ = 0;
    other.decoded_ = false;
    other.numberLength_ = 0;
}

IniLine& IniLine::operator=(const IniLine& other) {
    if (this != &other) *this = IniLine(other);
    return *this;
}

IniLine& IniLine::operator=(IniLine&& other) noexcept {
    if (this != &other) {
        FreeOwnText();
        TakeFrom(other);
    }
    return *this;
}

IniLine& IniLine::operator=(std::wstring_view text) {
    if (text == this->text()) return *this;
    IniLine changed(text);  // built first: `text` may be a view of this line's own text
    return *this = std::move(changed);
}

std::wstring_view IniLine::text() const {
    if (content_ && !decoded_) {
        const std::wstring_view decoded = content_->Decode(byteStart_, byteLength_);
        text_ = decoded.data();
        textLength_ = static_cast<uint32_t>(decoded.size());
        decoded_ = true;
    }
    return std::wstring_view(text_, textLength_);
}

wchar_t IniLine::FirstNonBlankOfText() const {
    for (wchar_t c : text())
        if (!IsWhitespaceChar(c)) return c;
    return 0;
}

bool IniLine::Renumber(uint32_t number) {
    const std::wstring digits = std::to_wstring(number);
    const std::wstring_view text = this->text();
    size_t first = 0;
    while (first < text.size() && IsWhitespaceChar(text[first])) ++first;
    size_t count = 0;
    while (first + count < text.size() && IsAsciiDigit(text[first + count])) ++count;
    if (count == 0) return false;

    // A read line: its first digit in the bytes is the first code unit that is an ASCII digit. No
    // byte of a longer character is one (trail bytes of the double-byte code pages start at 0x40,
    // UTF-8 continuation bytes at 0x80), so the number's digits there are those of the text, unless
    // a byte the code page cannot decode took one along; then the line is given its text instead.
    if (content_ && numberLength_ == 0) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(content_->bytes().data()) + byteStart_;
        const size_t step = content_->encoding() == Utf16LeBom ? 2 : 1;
        auto isDigitAt = [&](size_t at) {
            return at + step <= byteLength_ && bytes[at] >= '0' && bytes[at] <= '9' && (step == 1 || bytes[at + 1] == 0);
        };
        size_t at = 0;
        while (at + step <= byteLength_ && !isDigitAt(at)) at += step;
        size_t end = at, found = 0;
        for (; isDigitAt(end); end += step) ++found;
        if (found == count) {
            byteStart_ += static_cast<uint32_t>(end);
            byteLength_ -= static_cast<uint32_t>(end);
            numberLength_ = static_cast<uint8_t>(count);  // the slice now starts after the number
        }
    }
    if (content_ && numberLength_ > 0) {
        const std::wstring_view renumbered = content_->Decode(byteStart_, byteLength_, digits);
        text_ = renumbered.data();
        textLength_ = static_cast<uint32_t>(renumbered.size());
        decoded_ = true;
        numberLength_ = static_cast<uint8_t>(digits.size());
        first_ = digits[0];
        return true;
    }
    // A made line with code-page bytes: blanks and digits are single bytes there, as in the text.
    const std::string_view made = MadeBytes();
    size_t at = 0;
    while (at < made.size() && IsAsciiBlank(static_cast<unsigned char>(made[at]))) ++at;
    const bool bytesFit = at == first && made.size() >= first + count &&
                          std::all_of(made.begin() + first, made.begin() + first + count,
                                      [](char c) { return c >= '0' && c <= '9'; });
    const std::wstring newText = digits + std::wstring(text.substr(first + count));
    IniLine changed = bytesFit ? IniLine(newText, std::string(digits.begin(), digits.end()) +
                                                      std::string(made.substr(first + count)))
                               : IniLine(newText);
    *this = std::move(changed);
    return true;
}

bool IniLine::CodePageBytes(std::string& bytes) const {
    if (!content_) {
        if (byteLength_ == 0) return false;
        bytes.assign(MadeBytes());
        return true;
    }
    if (content_->encoding() != Ansi) return false;
    bytes.assign(NewNumber().begin(), NewNumber().end());  // digits: one byte each
    bytes.append(ReadBytes());
    return true;
}

std::string_view IniLine::ReadBytes() const {
    if (!content_) return std::string_view();
    return std::string_view(content_->bytes().data() + byteStart_, byteLength_);
}

bool operator==(const IniLine& line, std::wstring_view text) { return line.text() == text; }
