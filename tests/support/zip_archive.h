#pragma once
// Zip archives for the tests: a writer that makes test archives (stored or deflated entries) and a
// reader that the stand-in tar.exe extracts them with. Plain zip only: no zip64, no encryption.

#include <cstdint>
#include <string>
#include <vector>

struct ZipItem {
    std::string name;  // UTF-8, '/' between folders; a name ending in '/' is a folder
    std::string data;
    bool deflate = true;
};

// The bytes of a zip archive holding the items in order.
std::string BuildZip(const std::vector<ZipItem>& items);

struct ZipEntry {
    std::wstring name;
    std::string data;
    bool folder = false;
};

// Reads every entry of a zip archive held in memory. False with a reason for anything that is not a
// well-formed archive of the kinds BuildZip writes (and the usual tools write): a missing end
// record, entries beyond the end, a bad local header, an unknown method, a wrong size or checksum.
bool ReadZip(const std::string& bytes, std::vector<ZipEntry>& entries, std::string& error);
