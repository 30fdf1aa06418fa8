#include "notes/NoteRules.h"

#include "platform/LocalisedText.h"

using namespace Qt::StringLiterals;

int NoteSkinFromConfig(QStringView value)
{
    if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'9') {
        return value[0].unicode() - u'0';
    }
    return 0;
}

int SkinOfCommand(int command)
{
    const int skin = command - kSkinCommand;
    return skin >= 0 && skin < kNoteSkinCount ? skin : -1;
}

QPoint NotePosition(const QRect& availableArea, int skinWidth, int k)
{
    return { availableArea.x() + availableArea.width() - k * skinWidth, availableArea.y() };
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
