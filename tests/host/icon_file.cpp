// Icons as the host sees them: the pixels of an icon handle the plugin returned, and a PNG file of
// them for a person to look at (stored, uncompressed deflate: no library needed).

#include "host/tc_host.h"

#include <array>

namespace tchost {

namespace {

// The CRC-32 that PNG chunks carry. Passing an earlier result as crc continues it over more data,
// because the inversion on entry undoes the one on return.
uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
    // Built once, on the first call; each entry is the effect of one byte value after eight
    // single-bit steps.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// PNG and the zlib checksum store numbers with the highest byte first: 0x0102 is written as 00 00
// 01 02.
void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data; an empty IEND chunk therefore takes 12 bytes. The type must have four
// characters.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBigEndian(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(const std::string& raw) {
    // The zlib header: deflate with a 32 KB window, and a second byte that makes the pair, read as
    // 0x7801, divisible by 31 as the format demands.
    std::string out = "\x78\x01";
    size_t pos = 0;
    // The test stands at the end so that empty input still gets one block, marked as the last.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become one block of 65535 and one of
        // 4465.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        // The lowest bit marks the final block; the zero bits above it select the stored type and
        // fill up the byte.
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        // The length is repeated with its bits inverted, low byte first like the length itself;
        // decoders reject a block where the two disagree.
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes, which closes the zlib stream. Unlike the block lengths
    // it is stored with the high byte first.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

// Gives the colour bitmap as 32-bit pixels, top row first. A null handle, or an icon without a
// colour bitmap, gives false and leaves the outputs as they were.
bool ReadIconPixels(HICON icon, std::vector<uint32_t>& pixels, int& width, int& height) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return false;
    bool ok = false;
    BITMAP bitmap{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap) && bitmap.bmWidth > 0 &&
        bitmap.bmHeight > 0) {
        pixels.assign(static_cast<size_t>(bitmap.bmWidth) * static_cast<size_t>(bitmap.bmHeight), 0);
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        format.bmiHeader.biWidth = bitmap.bmWidth;
        // A negative height asks for rows from top to bottom; a positive one would deliver the
        // picture upside down.
        format.bmiHeader.biHeight = -bitmap.bmHeight;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        ok = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &format,
                       DIB_RGB_COLORS) == bitmap.bmHeight;
        ReleaseDC(nullptr, screen);
        width = bitmap.bmWidth;
        height = bitmap.bmHeight;
    }
    // GetIconInfo creates both bitmaps for the caller, so they are deleted here whether or not the
    // pixels could be read. The icon itself stays with the caller.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return ok;
}

// Enlarges each pixel to a square of scale by scale, builds the whole file in memory and then
// writes it. Sizes that do not fit the pixel count are refused before a file is created.
bool WritePng(const std::wstring& path, const std::vector<uint32_t>& pixels, int width, int height, int scale) {
    if (width <= 0 || height <= 0 || scale <= 0 || pixels.size() != static_cast<size_t>(width) * height) return false;
    const int w = width * scale, h = height * scale;
    std::string raw;
    // Each row takes a filter byte and four bytes a pixel: a 16 by 16 icon at scale 4 needs 64 *
    // (1 + 4 * 64) = 16448 bytes.
    raw.reserve(static_cast<size_t>(h) * (1 + 4 * static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < w; ++x) {
            // Integer division repeats the source pixels: at scale 4, columns 0 to 3 read pixel 0
            // and column 4 reads pixel 1. The value holds alpha, red, green and blue from the top
            // byte down, and PNG wants red, green, blue, alpha, so 0x80FF0000 is written as FF 00
            // 00 80.
            const uint32_t p = pixels[static_cast<size_t>(y / scale) * width + x / scale];
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
            raw += static_cast<char>(p >> 24);
        }
    }
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(w));
    PutBigEndian(header, static_cast<uint32_t>(h));
    // The length is given because the text contains zero bytes, at the first of which the string
    // would otherwise end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    std::string file = "\x89PNG\r\n\x1A\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", std::string());

    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) &&
                    written == file.size();
    CloseHandle(out);
    return ok;
}

}  // namespace tchost
