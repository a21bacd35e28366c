#include "config/save_text.h"

#include "config/ini_file.h"
#include "config/text_codec.h"

#include <algorithm>

namespace {

// Appends the line narrowed to bytes when it is all ASCII; false, with `out` unchanged, otherwise.
bool AppendAscii(std::string& out, std::wstring_view line) {
    const size_t at = out.size();
    const size_t size = line.size();
    out.resize(at + size);
    const wchar_t* __restrict from = line.data();
    char* __restrict to = &out[at];
    wchar_t high = 0;
    for (size_t i = 0; i < size; ++i) {
        high |= from[i];
        to[i] = static_cast<char>(from[i]);
    }
    if (high < 0x80) return true;
    out.resize(at);
    return false;
}

void AppendUtf16(std::string& out, std::wstring_view text) {
    size_t at = out.size();
    out.resize(at + text.size() * 2);
    for (wchar_t c : text) {
        out[at++] = static_cast<char>(c & 0xFF);
        out[at++] = static_cast<char>((c >> 8) & 0xFF);
    }
}

// A text in the file's encoding (a line changed or made by the program, or the line end).
void AppendEncoded(std::string& out, std::wstring_view text, IniEncoding encoding) {
    if (encoding == Utf16LeBom) return AppendUtf16(out, text);
    if (AppendAscii(out, text)) return;
    const std::wstring wide(text);
    out.append(encoding == Utf8Bom ? EncodeUtf8Lossless(wide) : EncodeAnsiText(wide));
}

// Neighbouring pieces of one source are joined, so that a long run of unchanged lines is one piece.
void AddPiece(std::vector<SavePiece>& pieces, bool made, size_t start, size_t length) {
    if (!pieces.empty() && pieces.back().made == made && pieces.back().start + pieces.back().length == start)
        pieces.back().length += length;
    else
        pieces.push_back({made, start, length});
}

constexpr size_t kPiece = 64 * 1024;

}  // namespace

SaveText BuildSaveText(const IniFile& file) {
    // A line that still has the text it was read with is written from the bytes it was read from,
    // its line end too where the file had the save's line end after it.
    SaveText text;
    text.read = file.content;
    const IniEncoding encoding = file.encoding;
    const IniFileContent* content = file.content.get();
    const bool readBytesFit = content && content->encoding() == encoding;
    const std::string_view read = content ? std::string_view(content->bytes()) : std::string_view();
    std::string lineEnd;
    AppendEncoded(lineEnd, file.newline, encoding);
    std::string& made = text.made;
    std::string codePageBytes;  // one buffer for every line that brings its bytes along
    std::vector<SavePiece>& pieces = text.pieces;
    auto addMadeBytes = [&](std::string_view bytes) {
        AddPiece(pieces, true, made.size(), bytes.size());
        made.append(bytes.data(), bytes.size());
    };
    if (encoding == Utf8Bom) addMadeBytes("\xEF\xBB\xBF");
    else if (encoding == Utf16LeBom) addMadeBytes("\xFF\xFE");
    for (const IniLine& line : file.lines) {
        if (readBytesFit && line.IsAsReadFrom(content) && !line.NewNumber().empty()) {
            // Renumbered: the new digits, then the bytes after the old number as they were read.
            const size_t start = made.size();
            AppendEncoded(made, line.NewNumber(), encoding);
            AddPiece(pieces, true, start, made.size() - start);
        } else if (!readBytesFit || !line.IsAsReadFrom(content)) {
            const size_t start = made.size();
            // A line put together from pieces of read lines, or read from another code-page file,
            // keeps the bytes it was read with.
            if (encoding == Ansi && line.CodePageBytes(codePageBytes)) made.append(codePageBytes);
            else AppendEncoded(made, line.text(), encoding);
            AddPiece(pieces, true, start, made.size() - start);
            addMadeBytes(lineEnd);
            continue;
        }
        const std::string_view bytes = line.ReadBytes();
        const size_t end = static_cast<size_t>(bytes.data() - read.data()) + bytes.size();
        AddPiece(pieces, false, end - bytes.size(), bytes.size());
        if (read.size() - end >= lineEnd.size() && std::equal(lineEnd.begin(), lineEnd.end(), read.begin() + end))
            AddPiece(pieces, false, end, lineEnd.size());
        else
            addMadeBytes(lineEnd);
    }
    if (encoding == Utf16LeBom) addMadeBytes(file.trailingOddByte);
    for (const SavePiece& piece : pieces) text.size += piece.length;
    return text;
}

bool WriteSaveText(HANDLE file, const SaveText& text, std::string& buffer, uint64_t& touched, unsigned long& code,
                   uint64_t limit) {
    const std::string_view read = text.read ? std::string_view(text.read->bytes()) : std::string_view();
    bool ok = true;
    // A write that the system took only in part is carried on, so that a failure brings its reason.
    auto write = [&](std::string_view bytes) {
        while (ok && !bytes.empty()) {
            DWORD written = 0;
            ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written > 0;
            if (!ok) code = GetLastError();
            touched += written;
            bytes.remove_prefix(written);
        }
    };
    buffer.clear();
    for (const SavePiece& piece : text.pieces) {
        if (limit == 0) break;
        const size_t length = static_cast<size_t>(std::min<uint64_t>(piece.length, limit));
        limit -= length;
        const std::string_view bytes = (piece.made ? std::string_view(text.made) : read).substr(piece.start, length);
        if (bytes.size() >= kPiece) {
            write(buffer);
            buffer.clear();
            write(bytes);
            continue;
        }
        buffer.append(bytes.data(), bytes.size());  // stays below twice a piece: no reallocation
        if (buffer.size() >= kPiece) {
            write(buffer);
            buffer.clear();
        }
    }
    write(buffer);
    buffer.clear();
    if (ok || code != 0) return ok;
    code = ERROR_WRITE_FAULT;  // fewer bytes written than asked, without a reason
    return false;
}

std::string MakeWriteBuffer() {
    std::string buffer;
    buffer.reserve(2 * kPiece);
    return buffer;
}
