#pragma once

#include <optional>

#include <QByteArray>
#include <QPoint>
#include <QString>

// One hand of a skin: its image file (relative to the skin folder) and the point of the image it turns about.
struct SkinHand {
    QString file;
    QPoint pivot;
};

// What a skin's setting.xml says: the dial image with the point the hands turn about, and the three hands.
struct SkinSetting {
    QString dialFile;
    QPoint centre;
    SkinHand hour;
    SkinHand minute;
    SkinHand second;
};

// A setting.xml is read by position: the root's first four child elements are the dial and the hour, minute and
// second hands, and the texts of each one's first three child elements are a file name, x and y. Element names and
// attributes are not looked at. Anything missing, a file that is not XML, one larger than kMaxSkinSettingBytes, or one
// that TinyXML could not parse safely (nested deeper than kMaxSkinSettingDepth, see XmlNestingWithin) gives none.
inline constexpr qsizetype kMaxSkinSettingBytes = 64 * 1024;
inline constexpr int kMaxSkinSettingDepth = 32;

std::optional<SkinSetting> ParseSkinSetting(const QByteArray& xml);

// The decimal integer at the start of a text: leading blanks skipped, an optional sign, 0 when no digit follows;
// values beyond the range of int stop at its ends.
int LeadingInteger(const QByteArray& text);
