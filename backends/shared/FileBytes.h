#pragma once
// The whole content of an open file, read from where it stands to its end;
// the file is closed after. Used where a backend reads an image file before
// decoding it.
#include <cstdint>
#include <cstdio>
#include <vector>

inline std::vector<uint8_t> ReadAndCloseFile(std::FILE* file)
{
    std::vector<uint8_t> bytes;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0)
            bytes.reserve(static_cast<size_t>(size));
        std::rewind(file);
    }
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}
