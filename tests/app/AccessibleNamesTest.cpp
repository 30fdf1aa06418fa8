// A screen reader reads each control by its accessible name: its own, its text, or the label it is the buddy of.
// Every control of every layout that the keyboard reaches must have one, in the language of the library, and no two
// in one layout the same, or the user could not tell them apart.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>

#include "platform/AccessibleNames.h"
#include "platform/LocalisedText.h"
#include "support/LanguageLibraryTest.h"

using namespace Qt::StringLiterals;

namespace {

class AccessibleNames : public LanguageLibraryTest {
protected:
    void SetUp() override
    {
        LanguageLibraryTest::SetUp();
        // The built-in resources are the Simplified Chinese ones; Hong Kong has a language file of its own.
        const std::map<std::string, std::pair<int, const char*>> languages {
            { "builtin", { kSimplifiedChinese, "zh_cn" } },
            { "eng", { kEnglish, "eng" } },
            { "zh_cn", { kSimplifiedChinese, "zh_cn" } },
            { "zh_tw", { kTraditionalChineseTaiwan, "zh_tw" } },
            { "zh_hk", { kTraditionalChineseHongKong, "zh_hk" } },
        };
        const auto& [index, code] = languages.at(GetParam().name);
        SetCurrentLanguage(index, QString::fromUtf8(VELMORA_LANGUAGE_DIR "/") + QString::fromLatin1(code) + u".ini"_s);
    }

    void TearDown() override
    {
        SetCurrentLanguage(kEnglish, QString());
        LanguageLibraryTest::TearDown();
    }
};

// What a screen reader would say for the widget.
QString SpokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible == nullptr ? QString() : accessible->text(QAccessible::Name).trimmed();
}

// The controls of a loaded layout that Tab reaches. Qt's own parts of a control (a spin box's line, a tab widget's
// bar) are named by Qt from the control.
std::vector<QWidget*> ReachableControls(const QWidget& form)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&form)
            && !widget->objectName().startsWith(u"qt_"_s)) {
            controls.push_back(widget);
        }
    }
    return controls;
}

// Calls check with every layout of the library, loaded and named as the program loads it.
template <typename Check> void ForEachLayout(const QString& prefix, Check check)
{
    const QStringList layouts = QDir(prefix).entryList({ u"*.ui"_s }, QDir::Files, QDir::Name);
    ASSERT_FALSE(layouts.isEmpty());
    for (const QString& layout : layouts) {
        SCOPED_TRACE(layout.toStdString());
        QFile file(prefix + layout);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QUiLoader loader;
        const std::unique_ptr<QWidget> form(loader.load(&file));
        ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
        NameControls(form.get());
        check(*form);
    }
}

TEST_P(AccessibleNames, EveryControlTheKeyboardReachesHasANameOfItsOwn)
{
    int unnamed = 0;
    ForEachLayout(Prefix(), [&](const QWidget& form) {
        std::map<QString, QString> controlByName;
        for (QWidget* widget : ReachableControls(form)) {
            const QString name = SpokenName(widget);
            if (name.isEmpty()) {
                ++unnamed;
                ADD_FAILURE() << widget->objectName().toStdString() << " (" << widget->metaObject()->className()
                              << " in " << widget->parentWidget()->objectName().toStdString() << ") has no name";
                continue;
            }
            // A part of a control (the line of an editable list) is called what the control is.
            if (widget->objectName().isEmpty()) {
                continue;
            }
            const auto [same, added] = controlByName.emplace(name, widget->objectName());
            EXPECT_TRUE(added) << widget->objectName().toStdString() << " and " << same->second.toStdString()
                               << " are both called \"" << name.toStdString() << '"';
        }
    });
    EXPECT_EQ(unnamed, 0);
}

// A text box that keeps Tab for typing would hold the keyboard there, unless it is the only control of its window
// (a desktop note).
TEST_P(AccessibleNames, NoTextBoxHoldsTheKeyboardAmongOtherControls)
{
    ForEachLayout(Prefix(), [&](const QWidget& form) {
        const std::vector<QWidget*> controls = ReachableControls(form);
        for (QWidget* widget : controls) {
            const auto* text = qobject_cast<QTextEdit*>(widget);
            const auto* plain = qobject_cast<QPlainTextEdit*>(widget);
            const bool keepsTab = (text != nullptr && !text->isReadOnly() && !text->tabChangesFocus())
                || (plain != nullptr && !plain->isReadOnly() && !plain->tabChangesFocus());
            EXPECT_TRUE(!keepsTab || controls.size() == 1)
                << widget->objectName().toStdString() << " keeps Tab among " << controls.size() << " controls";
        }
    });
}

// Each command of the notification-area menu can be chosen by a key of its own, the letter marked with "&": those of
// the library's menu and the one the program adds from the language file.
TEST_P(AccessibleNames, EveryTrayMenuCommandHasAKeyOfItsOwn)
{
    QFile file(Prefix() + u"menu_134.xml"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList commands { Text(u"Tray", u"show_all_notes") };
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"item") {
            commands << xml.attributes().value(u"text"_s).toString();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    std::map<QString, QString> commandByKey;
    for (const QString& command : commands) {
        const QString key = QKeySequence::mnemonic(command).toString();
        EXPECT_FALSE(key.isEmpty()) << command.toStdString() << " has no key";
        const auto [same, added] = commandByKey.emplace(key, command);
        EXPECT_TRUE(key.isEmpty() || added)
            << command.toStdString() << " and " << same->second.toStdString() << " share " << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AllLibraries, AccessibleNames, ::testing::ValuesIn(kLanguageLibraries), LanguageLibraryName);

} // namespace
