/*
 * Checks that isIntactPng accepts the embedded skin image and refuses a list of damaged copies
 * plus a null pointer. Each damage gets its own fresh copy, and its name labels any failure.
 */
#include "editor/PngIntegrity.h"
#include "BinaryData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes embeddedSkin()
{
    const auto* begin =
        reinterpret_cast<const unsigned char*>(BinaryData::Veyrun_3D_Auto_Panner_Skin_png);
    return Bytes(begin, begin + BinaryData::Veyrun_3D_Auto_Panner_Skin_pngSize);
}

// Offset of the first byte of the first chunk of this type, or 0.
size_t findChunk(const Bytes& png, const char* type)
{
    // Starts after the 8-byte signature and matches the type at i + 4, because each chunk opens
    // with a 4-byte length. So i is the chunk's first byte.
    for (size_t i = 8; i + 8 <= png.size(); ++i)
        if (std::equal(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(i) + 4))
            return i;
    return 0;
}

struct Damage
{
    const char* name;
    std::function<void(Bytes&)> apply;
};
} // namespace

TEST(PngIntegrity, AcceptsTheEmbeddedSkin)
{
    const auto skin = embeddedSkin();
    EXPECT_TRUE(isIntactPng(skin.data(), skin.size()));
}

TEST(PngIntegrity, RefusesDamagedOrForeignBytes)
{
    const std::vector<Damage> damages{
        {"empty", [](Bytes& png) { png.clear(); }},
        {"signature only", [](Bytes& png) { png.resize(8); }},
        {"cut inside the header chunk", [](Bytes& png) { png.resize(20); }},
        {"cut inside the image data", [](Bytes& png) { png.resize(png.size() / 2); }},
        {"end chunk missing", [](Bytes& png) { png.resize(png.size() - 12); }},
        {"one image byte flipped", [](Bytes& png) { png[findChunk(png, "IDAT") + 100] ^= 0x10; }},
        {"wrong signature", [](Bytes& png) { png[1] = 'Q'; }},
        {"zero width with a matching checksum",
         [](Bytes& png)
         {
             // Rewrite IHDR's width and its checksum: only the header check can catch this.
             const auto header = findChunk(png, "IHDR");
             // Width is the first field after IHDR's length and type.
             for (int i = 0; i < 4; ++i)
                 png[header + 8 + static_cast<size_t>(i)] = 0;
             // The CRC covers the type plus the 13 header bytes, offsets 4 to 20.
             Bytes typeAndFields(png.begin() + static_cast<std::ptrdiff_t>(header) + 4,
                                 png.begin() + static_cast<std::ptrdiff_t>(header) + 21);
             const auto crc = static_cast<uLong>(
                 crc32(0, typeAndFields.data(), static_cast<uInt>(typeAndFields.size())));
             // Writes the CRC big-endian, most significant byte first.
             for (int i = 0; i < 4; ++i)
                 png[header + 21 + static_cast<size_t>(i)] =
                     static_cast<unsigned char>(crc >> (24 - 8 * i));
         }},
        {"chunk length past the end", [](Bytes& png) { png[findChunk(png, "IDAT")] = 0x7f; }},
    };

    for (const auto& damage : damages)
    {
        auto png = embeddedSkin();
        damage.apply(png);
        EXPECT_FALSE(isIntactPng(png.data(), png.size())) << damage.name;
    }
    // A null pointer must be refused even when it comes with a non-zero size.
    EXPECT_FALSE(isIntactPng(nullptr, 100));
}
