/*
 * Builds WAV files byte by byte and checks what WavLength reads from them: the length of the
 * sound, as its data size over the byte rate of the format chunk, cut to the bytes the file really
 * holds, or nothing when the file is malformed or absent. Le32, Chunk, Format and Riff build the
 * headers that each case puts together.
 */
#include <optional>

#include <gtest/gtest.h>

#include "platform/WavLength.h"
#include "support/TempProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// Low byte first: 8000 gives the bytes 0x40, 0x1f, 0, 0.
QByteArray Le32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(char((value >> shift) & 0xff));
    }
    return bytes;
}

QByteArray Chunk(const char* id, const QByteArray& body, std::optional<quint32> claimedSize = std::nullopt)
{
    // claimedSize lets a header state a size that the body does not have.
    QByteArray chunk = QByteArray(id) + Le32(claimedSize.value_or(quint32(body.size()))) + body;
    // An odd-sized body gets one pad byte that its size does not count, so "INFOx" takes 6 bytes
    // after its header.
    return body.size() % 2 == 0 ? chunk : chunk + '\0';
}

// The format chunk of PCM sound taking byteRate bytes a second.
QByteArray Format(quint32 byteRate)
{
    // Format tag 1, one channel, the sample rate, the byte rate, block alignment 1, 8 bits a sample.
    return Chunk("fmt ",
        QByteArray("\x01\x00\x01\x00", 4) + Le32(byteRate) + Le32(byteRate) + QByteArray("\x01\x00\x08\x00", 4));
}

QByteArray Riff(const QByteArray& chunks)
{
    // The RIFF size counts "WAVE" and the chunks, but not "RIFF" or the size itself.
    return "RIFF" + Le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

TEST(WavLengthTest, ReadsTheLengthFromTheHeaderAsFarAsTheFileHoldsTheSound)
{
    const QByteArray second(8000, char(128));
    // 8000 bytes at 8000 bytes a second give 1000 ms; at 16000 they give 500 ms; 4000 bytes
    // present under a claimed size of 0xffffffff give 500 ms.
    const struct {
        const char* name;
        QByteArray file;
        std::optional<std::chrono::milliseconds> length;
    } cases[] = {
        { "plain", Riff(Format(8000) + Chunk("data", second)), std::chrono::milliseconds(1000) },
        { "a chunk of odd length before the sound",
            Riff(Format(16000) + Chunk("LIST", "INFOx") + Chunk("data", second)), std::chrono::milliseconds(500) },
        // Written by a recorder that never came back to fill in the size.
        { "a data size beyond the file", Riff(Format(8000) + Chunk("data", second.left(4000), 0xffffffffu)),
            std::chrono::milliseconds(500) },
        { "not a WAV file", "OggS" + QByteArray(100, '\0'), std::nullopt },
        { "a cut header", Riff(Format(8000)).left(20), std::nullopt },
        { "no byte rate", Riff(Format(0) + Chunk("data", second)), std::nullopt },
        { "the sound before its format", Riff(Chunk("data", second) + Format(8000)), std::nullopt },
        { "no sound", Riff(Format(8000)), std::nullopt },
        { "a chunk reaching past the file", Riff(Format(8000) + Chunk("LIST", "INFO", 0x7fffffffu)), std::nullopt },
    };
    TempProgramFolder folder;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // One file name, rewritten for each case.
        folder.WriteFile(u"sound.wav"_s, each.file);
        EXPECT_EQ(WavLength(folder.Folder().File(u"sound.wav")), each.length);
    }
    EXPECT_EQ(WavLength(folder.Folder().File(u"absent.wav")), std::nullopt);
}

} // namespace
