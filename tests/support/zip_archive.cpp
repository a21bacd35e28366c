/*
 * Writes and reads zip archives entirely in memory, with zlib doing the compression and checksums.
 * The writer puts out each local header with its data while collecting the central directory in a
 * second string, then appends that directory and the end record. The reader goes the other way: it
 * finds the end record, walks the central directory and follows each entry's offset to its local
 * header and data. Both share the little-endian helpers, which do no range checks, so the reader
 * must check bounds before it calls them.
 */
#include "support/zip_archive.h"

#include <windows.h>
#include <zlib.h>

namespace {

void Put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Get16(const std::string& in, size_t at) {
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
    // bits.
    return static_cast<uint32_t>(static_cast<unsigned char>(in[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8;
}

uint32_t Get32(const std::string& in, size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }

uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

std::string RawDeflate(const std::string& data) {
    z_stream stream = {};
    // Negative window bits select a raw deflate stream without zlib header and trailer, which is
    // what zip entries hold.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible result, so a single deflate call with Z_FINISH has
    // room to complete; the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool RawInflate(const std::string& in, size_t size, std::string& out) {
    out.assign(size, '\0');
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(size ? &out[0] : nullptr);
    stream.avail_out = static_cast<uInt>(size);
    const int result = inflate(&stream, Z_FINISH);
    // Both conditions are needed: data longer than `size` does not reach the stream end, and
    // shorter data reaches it with a smaller total.
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return complete;
}

std::wstring NameText(const std::string& raw, bool utf8) {
    if (raw.empty()) return std::wstring();
    const UINT codePage = utf8 ? CP_UTF8 : 437;
    // The first call only measures; the second converts into a string of that length. Since the
    // byte count is passed, no terminating null is counted.
    int n = MultiByteToWideChar(codePage, 0, raw.data(), static_cast<int>(raw.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, raw.data(), static_cast<int>(raw.size()), &out[0], n);
    return out;
}

}  // namespace

std::string BuildZip(const std::vector<ZipItem>& items) {
    std::string out, central;
    // The year is counted from 1980 in the bits from 9 up, the month sits in bits 5 to 8 and the
    // day below: 45, 1 and 1 give 23040 + 32 + 1 = 23073.
    const unsigned dosTime = 0, dosDate = (45 << 9) | (1 << 5) | 1;  // 2025-01-01
    for (const ZipItem& item : items) {
        const bool folder = !item.name.empty() && item.name.back() == '/';
        const bool deflated = item.deflate && !folder;
        const std::string body = deflated ? RawDeflate(item.data) : item.data;
        // The checksum covers the uncompressed data. The offset must be taken before the local
        // header is appended, as the central directory entry points to that header's first byte.
        const uint32_t crc = Crc(item.data), offset = static_cast<uint32_t>(out.size());
        const unsigned flags = 0x800, method = deflated ? 8 : 0;  // names in UTF-8
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, method);
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, crc);
        Put32(out, static_cast<uint32_t>(body.size()));
        Put32(out, static_cast<uint32_t>(item.data.size()));
        Put16(out, static_cast<unsigned>(item.name.size()));
        Put16(out, 0);
        out += item.name;
        out += body;

        Put32(central, 0x02014b50);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, flags);
        Put16(central, method);
        Put16(central, dosTime);
        Put16(central, dosDate);
        Put32(central, crc);
        Put32(central, static_cast<uint32_t>(body.size()));
        Put32(central, static_cast<uint32_t>(item.data.size()));
        Put16(central, static_cast<unsigned>(item.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        // The external attributes: 0x10 marks a directory, 0x20 an ordinary file with the archive
        // bit.
        Put32(central, folder ? 0x10 : 0x20);
        Put32(central, offset);
        central += item.name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(items.size()));
    Put16(out, static_cast<unsigned>(items.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

bool ReadZip(const std::string& bytes, std::vector<ZipEntry>& entries, std::string& error) {
    // Entries are appended as they are verified, so after a failure the vector can hold those that
    // came before the bad one; only a true result means the list is complete.
    entries.clear();
    // The end record: its signature within the last 22 + 65535 bytes, searched from the end.
    if (bytes.size() < 22) {
        error = "too short for a zip archive";
        return false;
    }
    size_t end = std::string::npos;
    const size_t lowest = bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
    // The decrement happens in the condition, so the first position tried is size - 22 and the
    // last is `lowest`. For 100 bytes that is 78 down to 0, without the unsigned index being used
    // below zero.
    for (size_t at = bytes.size() - 22 + 1; at-- > lowest;)
        if (Get32(bytes, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end == std::string::npos) {
        error = "no end of central directory";
        return false;
    }
    const uint32_t count = Get16(bytes, end + 10);
    // Held in 64 bits so that the sum of two 32-bit fields cannot wrap and slip past the range
    // check.
    const uint64_t centralSize = Get32(bytes, end + 12), centralOffset = Get32(bytes, end + 16);
    if (centralOffset + centralSize > end) {
        error = "central directory out of range";
        return false;
    }
    size_t at = static_cast<size_t>(centralOffset);
    for (uint32_t i = 0; i < count; ++i) {
        // 46 is the fixed part of a central entry. This check also catches a previous entry whose
        // lengths moved `at` beyond the directory.
        if (at + 46 > end || Get32(bytes, at) != 0x02014b50) {
            error = "bad central directory entry";
            return false;
        }
        const uint32_t flags = Get16(bytes, at + 8), method = Get16(bytes, at + 10);
        const uint32_t crc = Get32(bytes, at + 16), packed = Get32(bytes, at + 20), size = Get32(bytes, at + 24);
        const size_t nameLength = Get16(bytes, at + 28), extraLength = Get16(bytes, at + 30),
                     commentLength = Get16(bytes, at + 32);
        const uint64_t local = Get32(bytes, at + 42);
        if (at + 46 + nameLength > end) {
            error = "entry name out of range";
            return false;
        }
        const std::string rawName = bytes.substr(at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        if (flags & 1) {
            error = "encrypted entry";
            return false;
        }
        if (local + 30 > bytes.size() || Get32(bytes, static_cast<size_t>(local)) != 0x04034b50) {
            error = "bad local header";
            return false;
        }
        // The name and extra lengths come from the local header, since its extra field may differ
        // in length from the central one. With lengths 5 and 0, data starts 35 bytes after the
        // header's start.
        const uint64_t dataStart =
            local + 30 + Get16(bytes, static_cast<size_t>(local) + 26) + Get16(bytes, static_cast<size_t>(local) + 28);
        if (dataStart + packed > bytes.size()) {
            error = "entry data out of range";
            return false;
        }
        // Checked before inflating, because the output buffer is allocated from this declared
        // size; the limit is 512 MiB.
        if (size > (512u << 20)) {
            error = "entry too large for the stand-in";
            return false;
        }
        ZipEntry entry;
        // Flag 0x800 says the name is UTF-8; without it the name is read as code page 437.
        entry.name = NameText(rawName, (flags & 0x800) != 0);
        entry.folder = !rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\');
        const std::string body = bytes.substr(static_cast<size_t>(dataStart), packed);
        if (method == 0) {
            entry.data = body;
        } else if (method == 8) {
            if (!RawInflate(body, size, entry.data)) {
                error = "corrupt deflated data";
                return false;
            }
        } else {
            error = "unknown compression method " + std::to_string(method);
            return false;
        }
        // For stored entries this is the first comparison of the packed length with the declared
        // size.
        if (entry.data.size() != size || Crc(entry.data) != crc) {
            error = "size or checksum mismatch";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}
