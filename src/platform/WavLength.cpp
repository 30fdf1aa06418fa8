#include "platform/WavLength.h"

#include <algorithm>

#include <QFile>
#include <QtEndian>

namespace {

constexpr qint64 kChunkHeader = 8;
// A header with more chunks than this before its sound data is not one a recorder wrote.
constexpr int kMostChunks = 64;
// The byte rate lies in the format chunk after the format tag, the channels and the sample rate.
constexpr qint64 kByteRateAt = 8;

quint32 Le32(const char* bytes)
{
    return qFromLittleEndian<quint32>(bytes);
}

} // namespace

std::optional<std::chrono::milliseconds> WavLength(const QString& file)
{
    QFile wav(file);
    if (!wav.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray riff = wav.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    quint32 byteRate = 0;
    for (int chunk = 0; chunk < kMostChunks; ++chunk) {
        const QByteArray header = wav.read(kChunkHeader);
        if (header.size() != kChunkHeader) {
            return std::nullopt;
        }
        const qint64 size = Le32(header.constData() + 4);
        const qint64 body = wav.pos();
        if (header.startsWith("fmt ")) {
            const QByteArray format = wav.read(kByteRateAt + 4);
            if (format.size() != kByteRateAt + 4) {
                return std::nullopt;
            }
            byteRate = Le32(format.constData() + kByteRateAt);
        } else if (header.startsWith("data")) {
            if (byteRate == 0) {
                return std::nullopt;
            }
            // A header written before the recording ended may claim more than the file holds; only what is there
            // plays.
            const qint64 bytes = std::min(size, wav.size() - body);
            return std::chrono::milliseconds((bytes * 1000 + byteRate - 1) / byteRate);
        }
        // Chunks are padded to an even length.
        if (!wav.seek(body + size + (size & 1))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
