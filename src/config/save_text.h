#pragma once
// The bytes that saving an IniFile writes, worked out in full before the file is opened, so that
// running out of memory can never leave it half written: pieces of the bytes the file was read from
// (a line that still has the text it was read with keeps its bytes) and of bytes made for the lines
// that the program changed or added.

#include "config/ini_line.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IniFile;

struct SavePiece {
    bool made;  // from `made`, else from the bytes that were read
    size_t start;
    size_t length;
};

struct SaveText {
    std::vector<SavePiece> pieces;
    std::string made;
    std::shared_ptr<const IniFileContent> read;  // the bytes read, kept alive for the pieces
    uint64_t size = 0;
};

SaveText BuildSaveText(const IniFile& file);

// The buffer that WriteSaveText gathers small pieces in, made before any file is opened.
std::string MakeWriteBuffer();

// Writes the text through the handle from where it stands (the file's start). Small pieces are
// gathered in `buffer` (from MakeWriteBuffer) up to a fixed size first; a large one is written as it
// stands, so that no buffer the size of a large file is ever needed and nothing is allocated. Only the
// first `limit` bytes of the text are written. Every byte written adds to `touched`; on failure `code`
// is the system's error.
bool WriteSaveText(HANDLE file, const SaveText& text, std::string& buffer, uint64_t& touched, unsigned long& code,
                   uint64_t limit = UINT64_MAX);
