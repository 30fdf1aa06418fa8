// Every language library must carry each layout the code loads, loadable, with every widget the code binds there,
// by object name and class: a library that lacks one, or has it as another kind of widget, stops the program when
// the dialog opens. What the code loads and binds is collected from the sources, so a new binding is checked without
// listing it here.

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QResource>
#include <QUiLoader>
#include <QWidget>

#include "app/CodeBindings.h"
#include "platform/ResourceSource.h"
#include "support/LanguageLibraryTest.h"

using namespace Qt::StringLiterals;

namespace {

class LayoutBinding : public LanguageLibraryTest { };

TEST_P(LayoutBinding, EveryLayoutTheCodeLoadsIsThereWithTheWidgetsTheCodeBinds)
{
    const CodeBindings& bindings = CollectedBindings();
    ASSERT_TRUE(bindings.errors.isEmpty()) << bindings.errors.toStdString();
    std::map<QString, std::vector<BoundWidget>> byLayout;
    for (const LoadedLayout& layout : bindings.layouts) {
        byLayout[layout.name];
    }
    for (const BoundWidget& widget : bindings.widgets) {
        byLayout[widget.layout].push_back(widget);
    }
    for (const auto& [layout, widgets] : byLayout) {
        SCOPED_TRACE(layout.toStdString());
        QFile file(Prefix() + layout);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "The library has no layout " << file.fileName().toStdString();
            continue;
        }
        QUiLoader loader;
        const std::unique_ptr<QWidget> form(loader.load(&file));
        if (form == nullptr) {
            ADD_FAILURE() << "The layout does not load: " << loader.errorString().toStdString();
            continue;
        }
        for (const BoundWidget& widget : widgets) {
            SCOPED_TRACE(widget.objectName.toStdString() + " bound at " + widget.where.toStdString());
            // Found the way the program binds it: the first child of that name anywhere below the layout's root.
            const QWidget* found = form->findChild<QWidget*>(widget.objectName);
            if (found == nullptr) {
                ADD_FAILURE() << "Missing widget";
                continue;
            }
            EXPECT_TRUE(found->inherits(widget.className.toLatin1().constData()))
                << "Is a " << found->metaObject()->className() << ", the code binds a "
                << widget.className.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLibraries, LayoutBinding, ::testing::ValuesIn(kLanguageLibraries), LanguageLibraryName);

} // namespace
