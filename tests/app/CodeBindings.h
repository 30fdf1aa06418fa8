#pragma once

#include <vector>

#include <QString>

// A text the sources look up: section and key of the language files, and the source line the key comes from.
struct UsedText {
    QString section;
    QString key;
    QString where;
};

// A layout the sources load.
struct LoadedLayout {
    QString name;
    QString where;
};

// A widget the sources bind by object name and class in a layout.
struct BoundWidget {
    QString layout;
    QString objectName;
    QString className;
    QString where;
};

// What tools/check-bindings.py collects from src/: every text key, layout and widget binding the code uses, each
// once.
// Errors holds what the collector could not follow; it is empty only when the run succeeded.
struct CodeBindings {
    std::vector<UsedText> texts;
    std::vector<LoadedLayout> layouts;
    std::vector<BoundWidget> widgets;
    QString errors;
};

// Runs the collector over the current sources, once per test program.
const CodeBindings& CollectedBindings();
