/*
 * Walks a PNG's chunks from just after the signature. For each chunk it checks that the length
 * fits in the remaining bytes, that the checksum over type and data matches, and that the first
 * chunk is a header with allowed dimensions and depths. The walk stops at the end chunk, which
 * counts as intact only when it is empty and some image data chunk came before it. Any failed
 * check, or bytes that run out before an end chunk, give false. Nothing is decoded and no image is
 * built.
 */
#include "PngIntegrity.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace
{
constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// PNG's limit on a chunk's length, 2^31 − 1.
constexpr std::uint32_t largestChunkLength = 0x7fffffff;
// libpng refuses wider or taller images by default.
constexpr std::uint32_t largestSide = 1000000;
// Width and height take 4 bytes each; bit depth, colour type, compression, filter and interlace
// take 1 byte each.
constexpr std::size_t headerLength = 13;

// Builds at compile time the 256-entry table for a byte-at-a-time evaluation of the CRC that PNG
// chunks carry.
constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto crcTable = makeCrcTable();

std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t length)
{
    // Starts with all bits set and inverts at the end, as PNG's CRC does, so an empty range gives
    // 0.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < length; ++i)
        crc = crcTable[(crc ^ bytes[i]) & 0xffu] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

std::uint32_t bigEndian32(const std::uint8_t* bytes)
{
    // PNG stores integers with the most significant byte first, so bytes 00 00 01 00 read as 256.
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// Any colour type outside the five that PNG defines is refused.
bool isAllowedDepth(std::uint8_t colourType, std::uint8_t bitDepth)
{
    switch (colourType)
    {
    case 0: // grey
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3: // palette
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2: // RGB
    case 4: // grey and alpha
    case 6: // RGBA
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

bool isSaneHeader(const std::uint8_t* fields, std::uint32_t length)
{
    if (length != headerLength)
        return false;
    const auto width = bigEndian32(fields);
    const auto height = bigEndian32(fields + 4);
    const auto bitDepth = fields[8];
    const auto colourType = fields[9];
    const auto compression = fields[10];
    const auto filter = fields[11];
    const auto interlace = fields[12];
    // Compression and filter allow only method 0; interlace allows 0 or 1.
    return width >= 1 && width <= largestSide && height >= 1 && height <= largestSide &&
           isAllowedDepth(colourType, bitDepth) && compression == 0 && filter == 0 &&
           interlace <= 1;
}
} // namespace

bool isIntactPng(const void* data, size_t size)
{
    if (data == nullptr || size < pngSignature.size())
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (std::memcmp(bytes, pngSignature.data(), pngSignature.size()) != 0)
        return false;

    std::size_t position = pngSignature.size();
    bool first = true;
    bool hasImageData = false;
    // Each chunk takes 12 bytes besides its data: 4 each for the length, the type and the CRC.
    while (size - position >= 12)
    {
        const auto length = bigEndian32(bytes + position);
        // Comparing against what remains after those 12 bytes avoids an overflowing sum. For
        // example, 40 bytes left allow at most 28 bytes of data.
        if (length > largestChunkLength || length > size - position - 12)
            return false;
        const auto* type = bytes + position + 4;
        const auto* fields = type + 4;
        // length + 4 cannot overflow, because length is at most 2^31 − 1 here.
        if (crcOf(type, length + 4) != bigEndian32(fields + length))
            return false;

        const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
        // The header must be the first chunk and only the first: a later header, or a first chunk
        // that is not one, fails.
        if (first != isHeader || (isHeader && !isSaneHeader(fields, length)))
            return false;
        if (std::memcmp(type, "IDAT", 4) == 0)
            hasImageData = true;
        // Bytes after the end chunk are never examined.
        if (std::memcmp(type, "IEND", 4) == 0)
            return hasImageData && length == 0;

        first = false;
        position += 12 + std::size_t(length);
    }
    // The bytes ran out, or fewer than 12 remained, before any end chunk.
    return false;
}
