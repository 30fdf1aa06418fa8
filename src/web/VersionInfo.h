#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The update server's version file, and versions.

// A version file is a few hundred bytes: a longer answer is refused unread, and one nested deeper than this is not
// handed to the XML parser (which parses nested elements by recursion).
inline constexpr std::int64_t kMaxVersionAnswerBytes = 64 * 1024;
inline constexpr int kMaxVersionNesting = 8;

// Whether the remote version is newer than the local one. Both are dotted numbers compared part by part from the
// left, as numbers of any length: a part is the decimal number at its start (leading blanks and a sign allowed), 0
// when there is none; a missing part counts as 0; equal versions are not newer.
bool IsNewerVersion(std::string_view local, std::string_view remote);

// The version of this program as major.minor.build.revision.
std::string LocalVersion();
// The version as the user reads it, the same everywhere: velmora --version, the Help page and the updater.
std::string ShownVersion();

// The newest version named by the update information: the text of the root element's first child element. None
// when the answer is longer than kMaxVersionAnswerBytes, nested deeper than kMaxVersionNesting (or otherwise unsafe
// for the parser, see XmlNestingWithin), no well-formed document, or that element has no text.
std::optional<std::string> RemoteVersionFromAnswer(const std::string& answer);
