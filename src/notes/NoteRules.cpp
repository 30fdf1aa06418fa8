/*
 * Turns configuration values and menu commands into skin numbers, places desktop notes in rows and
 * builds edit dialog titles.
 */
#include "notes/NoteRules.h"

#include <algorithm>

#include "platform/LocalisedText.h"

using namespace Qt::StringLiterals;

int NoteSkinFromConfig(QStringView value)
{
    if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'9') {
        // For example, "7" gives 7, while "07" or "a" gives 0.
        return value[0].unicode() - u'0';
    }
    return 0;
}

int SkinOfCommand(int command)
{
    const int skin = command - kSkinCommand;
    // Command 56817 gives skin 3, and 56824 would be skin 10, which is out of range, so it gives
    // -1.
    return skin >= 0 && skin < kNoteSkinCount ? skin : -1;
}

QPoint NotePosition(const QRect& availableArea, QSize skinSize, int k)
{
    // Worked example: an area of 1000×800 at the origin with a 250×265 skin holds 4 notes per row
    // and 3 rows. For k = 5 the index is 4, so column 0 and row 1, giving the point (750, 265).
    const int perRow = std::max(1, availableArea.width() / std::max(1, skinSize.width()));
    const int rows = std::max(1, availableArea.height() / std::max(1, skinSize.height()));
    // A k of 0 or less is placed as the first note.
    const int index = std::max(0, k - 1);
    const int column = index % perRow;
    const int row = index / perRow % rows;
    // A skin wider than the area still shows its left part, where the text begins.
    const int x
        = std::max(availableArea.x(), availableArea.x() + availableArea.width() - (column + 1) * skinSize.width());
    return { x, availableArea.y() + row * skinSize.height() };
}

QString NoteEditTitle(const QString& titleText, QStringView id)
{
    QString bare = id.toString();
    bare.remove(u'{');
    bare.remove(u'}');
    return FillPlaceholders(titleText, { bare });
}

int WheelScrollLines(int angleDelta)
{
    constexpr int kNotch = 120;
    if (angleDelta == kNotch) {
        return -1;
    }
    if (angleDelta == -kNotch) {
        return 1;
    }
    return 0;
}

QString TypedNoteText(const QString& typed, const QString& before)
{
    return typed.size() <= kMaxNoteLength ? typed : before;
}
