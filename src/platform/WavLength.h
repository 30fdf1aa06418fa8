#pragma once

#include <chrono>
#include <optional>

#include <QString>

// How long a WAV file plays, read from its header: the bytes of its sound data (as far as the file holds them)
// over the bytes a second of its format takes. None for a file that is not a WAV file or whose header makes no
// sense; GStreamer can still tell those once it has opened them.
std::optional<std::chrono::milliseconds> WavLength(const QString& file);
