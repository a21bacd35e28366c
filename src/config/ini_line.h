#pragma once
// One line of an ini file, and the bytes of a loaded file that read lines point into.
//
// A line that IniFile::Load read keeps the slice of the file's bytes it came from for as long as it
// keeps its text, and is written back from that slice: whatever the decoder could not represent
// (bytes that are no character of the code page, invalid UTF-8) survives a save, line by line. Its
// text is decoded only when something first looks at it, so loading a large file costs no
// allocation per line. A line given another text, or made by the program, holds that text itself
// and is encoded in the file's encoding when saved, unless it was made with the code-page bytes of
// its text (pieces of read lines put together): a code-page file then gets those bytes. A read line
// given a new number (Renumber) holds the digits of that number itself, and keeps the slice of the
// bytes that follow the old one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum IniEncoding : int32_t {
    Ansi = 0,        // the active code page, no byte-order mark
    Utf8Bom = 1,     // UTF-8 with EF BB BF
    Utf16LeBom = 2,  // UTF-16LE with FF FE
};

// Room for the bytes of a file about to be read: the room of a long file's bytes let go before, when
// there is one. One operation reads a long wincmd.ini several times; memory the heap has to ask the
// system for afresh each time (as it does for a long block) costs more than the reading.
std::string TakeByteRoom();

// A loaded file's bytes, and the texts of its lines as far as they have been decoded. Shared by the
// copies of an IniFile; like the IniFile, used by one thread at a time.
class IniFileContent {
public:
    IniFileContent(std::string bytes, IniEncoding encoding) : bytes_(std::move(bytes)), encoding_(encoding) {}
    ~IniFileContent();  // keeps the room of long bytes for the next file read (TakeByteRoom)
    const std::string& bytes() const { return bytes_; }
    IniEncoding encoding() const { return encoding_; }
    // The text of the bytes [start, start + length), decoded into storage that lives as long as this;
    // `prefix` stands before it there.
    std::wstring_view Decode(uint32_t start, uint32_t length, std::wstring_view prefix = {}) const;

private:
    std::string bytes_;
    IniEncoding encoding_;
    // Decoded texts, in blocks that never move.
    mutable std::vector<std::unique_ptr<wchar_t[]>> blocks_;
    mutable size_t blockFree_ = 0;
};

class IniLine {
public:
    IniLine() = default;
    IniLine(std::wstring_view text) { SetOwnText(text); }
    IniLine(const std::wstring& text) : IniLine(std::wstring_view(text)) {}
    IniLine(const wchar_t* text) : IniLine(std::wstring_view(text)) {}
    // A line made by the program whose text is written as these bytes into a code-page file (the
    // bytes that pieces of it were read with). The bytes must read as the text in the active code
    // page; a file of another encoding gets the text.
    IniLine(std::wstring_view text, std::string_view codePageBytes) { SetOwnText(text, codePageBytes); }
    // A line read from `content`: `length` bytes from `start` on.
    IniLine(const IniFileContent& content, uint32_t start, uint32_t length);
    IniLine(const IniLine& other);
    IniLine(IniLine&& other) noexcept;
    IniLine& operator=(const IniLine& other);
    IniLine& operator=(IniLine&& other) noexcept;
    ~IniLine() { FreeOwnText(); }

    // Gives the line a text. The text it already has changes nothing: the line stays as it was read.
    IniLine& operator=(std::wstring_view text);
    IniLine& operator=(const std::wstring& text) { return *this = std::wstring_view(text); }
    IniLine& operator=(const wchar_t* text) { return *this = std::wstring_view(text); }

    // The text, valid while the line keeps it (a read line's text lives as long as its file's content).
    std::wstring_view text() const;
    // The first character that is not white space, 0 for a blank line. Known without decoding for most
    // lines (taken from the bytes when the line is read), so that a search for a section header
    // decodes no line and costs little per line.
    wchar_t FirstNonBlank() const { return first_ != kFirstUnknown ? first_ : FirstNonBlankOfText(); }

    // Still as read, from `content`; its bytes are the slice it came from (code units of the file's
    // encoding, without the line end), after the new number when the line has one.
    bool IsAsReadFrom(const IniFileContent* content) const { return content_ && content_ == content; }
    std::string_view ReadBytes() const;
    // The bytes a line made with code-page bytes is written with (empty for any other line).
    std::string_view MadeBytes() const {
        if (content_ || byteLength_ == 0) return std::string_view();
        return std::string_view(reinterpret_cast<const char*>(text_ + textLength_), byteLength_);
    }
    // The whole line in the active code page as the file holds it or will, when that is known: a read
    // line of a code-page file (with its new number in front), a line made with code-page bytes.
    bool CodePageBytes(std::string& bytes) const;

    // A line that begins with a number (after blanks), such as the key of a numbered plugin line,
    // with another number in place of that one and of the blanks before it. A read line keeps the
    // bytes of everything after the old number: only the digits are new, and a text that the file's
    // code page cannot give back (no character, or two byte sequences read as one) survives. False,
    // the line unchanged, when it does not begin with a number.
    bool Renumber(uint32_t number);
    // The digits that Renumber put before the read bytes (an empty text when it did not).
    std::wstring_view NewNumber() const {
        return content_ && numberLength_ > 0 ? text().substr(0, numberLength_) : std::wstring_view();
    }

private:
    static const wchar_t kFirstUnknown = 0xFFFF;  // a noncharacter: never the first of a line's text
    wchar_t FirstNonBlankOfText() const;
    void SetOwnText(std::wstring_view text, std::string_view codePageBytes = {});
    void FreeOwnText();
    void CopyFields(const IniLine& other) noexcept;
    void TakeFrom(IniLine& other) noexcept;

    const IniFileContent* content_ = nullptr;  // as read from it; null for a text of the line's own
    mutable const wchar_t* text_ = nullptr;    // read line: decoded text, once decoded; else its own text
    mutable uint32_t textLength_ = 0;
    uint32_t byteStart_ = 0;
    uint32_t byteLength_ = 0;  // read line: its slice; else the code-page bytes stored after its text
    wchar_t first_ = 0;  // FirstNonBlank(), or kFirstUnknown when the text must tell
    mutable bool decoded_ = false;
    uint8_t numberLength_ = 0;  // read line: the digits of a new number in front of its bytes
};

bool operator==(const IniLine& line, std::wstring_view text);
inline bool operator!=(const IniLine& line, std::wstring_view text) { return !(line == text); }

// The same for the lines of a long file: room for at least `count` lines (empty), and the room of
// lines no longer needed given back.
std::vector<IniLine> TakeLineRoom(size_t count);
void KeepLineRoom(std::vector<IniLine> lines);
