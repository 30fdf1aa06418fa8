#!/usr/bin/env python3
"""Tests of check-bindings.py on small source trees written to a temporary folder: every way the program hands
sections, keys and layouts around is collected exactly (no key of one dialog leaks into another's section), and
every look-up the collector cannot follow fails the run with its place, instead of being skipped."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-bindings.py")

HEADER = """
#pragma once
#include <functional>
QString Text(QStringView section, QStringView key);
using SectionText = std::function<QString(QStringView key)>;
SectionText SectionTexts(QStringView section);
QWidget* LoadLayoutInto(QStringView name, QWidget* host);
QWidget* LoadDialogLayout(QStringView name, QDialog* dialog);
template <typename T> T* RequireChild(const QWidget* root, QStringView objectName)
{
    return qobject_cast<T*>(RequireChild(root, objectName));
}
"""

# One file per form the program uses.
GOOD_TREE = {
    "platform/Lookups.h": HEADER,
    "a/Literal.cpp": """
        void Hello() { Show(Text(u"Plain", u"literal")); }
    """,
    "a/Helpers.cpp": """
        namespace {
        QString ListText(QStringView key) { return Text(u"List", key); }
        } // namespace
        QString Named(const SectionText& text)
        {
            static constexpr std::array<const char16_t*, 2> kKeys = { u"first_day", u"second_day" };
            return text(kKeys[0]);
        }
        QString Describe(const SectionText& text, bool flag)
        {
            return text(flag ? u"yes" : u"no") + Named(text);
        }
        void Fill()
        {
            Header(ListText(u"number"));
            Show(Describe(ListText, true));
            Show(Describe(SectionTexts(u"Other"), false));
        }
    """,
    "b/Editor.h": """
        #pragma once
        class Editor : public QDialog {
            Q_OBJECT
            Q_DISABLE_COPY_MOVE(Editor)
        public:
            struct TitleKeys {
                const char16_t* weekly;
                const char16_t* monthly;
            };
        protected:
            Editor(QStringView layout, QStringView section, TitleKeys keys, QWidget* parent);
            QString T(QStringView key) const;
        private:
            void OnKind(bool monthly);
            void OnOk();
            QString m_section;
            TitleKeys m_keys;
        };
        class AddEditor final : public Editor {
        public:
            explicit AddEditor(QWidget* parent);
        };
        class ChangeEditor final : public Editor {
        public:
            explicit ChangeEditor(QWidget* parent);
        };
    """,
    "b/Editor.cpp": """
        #include "b/Editor.h"
        Editor::Editor(QStringView layout, QStringView section, TitleKeys keys, QWidget* parent)
            : QDialog(parent)
            , m_section(section.toString())
            , m_keys(keys)
        {
            QWidget* form = LoadDialogLayout(layout, this);
            connect(RequireChild<QPushButton>(form, u"button_ok"), &QPushButton::clicked, this, &Editor::OnOk);
        }
        QString Editor::T(QStringView key) const { return Text(m_section, key); }
        void Editor::OnKind(bool monthly)
        {
            const TitleKeys& keys = m_keys;
            setWindowTitle(T(monthly ? keys.monthly : keys.weekly));
        }
        void Editor::OnOk()
        {
            const Reading reading = ReadNumber(m_box->text());
            Show(T(reading.errorKey), T(u"prompt"));
            if (const std::optional<Refusal> refusal = Check(m_box->text())) {
                const QString section = refusal->section.isEmpty() ? m_section : refusal->section;
                Show(Text(section, refusal->key));
            }
        }
    """,
    "b/Rules.h": """
        #pragma once
        struct Reading {
            QString errorKey;
            int minutes = 0;
        };
        Reading ReadNumber(const QString& text);
        // A refusal in another dialog's section, or in the editor's own when none is given.
        struct Refusal {
            QString section;
            QString key;
        };
        std::optional<Refusal> Check(const QString& text);
    """,
    "b/Rules.cpp": """
        Reading ReadNumber(const QString& text)
        {
            if (text.isEmpty()) {
                return { u"empty_number"_qs };
            }
            return { QString(), text.toInt() };
        }
        std::optional<Refusal> Check(const QString& text)
        {
            if (text.isEmpty()) {
                return Refusal { u"Picker"_qs, u"pick_one"_qs };
            }
            if (text.size() > 9) {
                return Refusal { QString(), u"too_long"_qs };
            }
            return std::nullopt;
        }
    """,
    "b/AddEditor.cpp": """
        namespace {
        constexpr Editor::TitleKeys kTitles = { u"add_weekly", u"add_monthly" };
        } // namespace
        AddEditor::AddEditor(QWidget* parent)
            : Editor(u"dialog_add.ui", u"Add", kTitles, parent)
        {
        }
    """,
    "b/ChangeEditor.cpp": """
        namespace {
        constexpr Editor::TitleKeys kTitles = { u"change_weekly", u"change_monthly" };
        } // namespace
        ChangeEditor::ChangeEditor(QWidget* parent)
            : Editor(u"dialog_change.ui", u"Change", kTitles, parent)
        {
        }
    """,
    "c/Panel.cpp": """
        namespace {
        constexpr std::array<std::string_view, 2> kDayKeys = { "sunday", "monday" };
        constexpr int kBoxes = 3;
        } // namespace
        std::string_view DayKey(int day)
        {
            return day >= 1 && day <= 2 ? kDayKeys[std::size_t(day - 1)] : std::string_view();
        }
        std::string Greeting(int day, const std::function<std::string(std::string_view)>& mainText)
        {
            if (const std::string_view key = DayKey(day); !key.empty()) {
                return mainText("hello") + mainText(key);
            }
            return mainText("hello");
        }
        Panel::Panel(QWidget* parent)
            : QWidget(parent)
            , m_form(LoadLayoutInto(u"panel.ui", this))
        {
            const std::string greeting = Greeting(1, [](std::string_view key) {
                return Text(u"Main", QString::fromUtf8(key.data(), qsizetype(key.size()))).toStdString();
            });
            for (int box = 1; box <= kBoxes; ++box) {
                RequireChild<QCheckBox>(m_form, QStringLiteral("check_%1").arg(box));
            }
            const std::pair<const char16_t*, int> lines[] = { { u"edit_a", 1 }, { u"edit_b", 2 } };
            for (const auto& [name, value] : lines) {
                RequireChild<QLineEdit>(m_form, name);
            }
        }
    """,
    "d/Skins.h": """
        #pragma once
        struct Skin {
            int width;
            const char16_t* layout;
            const char16_t* box;
        };
        inline constexpr std::array<Skin, 2> kSkins = { {
            { 10, u"skin_a.ui", u"edit_a1" },
            { 20, u"skin_b.ui", u"edit_b1" },
        } };
    """,
    "d/SkinWindow.cpp": """
        SkinWindow::SkinWindow(int skin, QWidget* parent)
            : QWidget(parent)
        {
            const Skin& look = kSkins[std::size_t(skin)];
            QWidget* form = LoadLayoutInto(look.layout, this);
            RequireChild<QPlainTextEdit>(form, look.box);
        }
    """,
}

GOOD_TEXTS = {
    ("Plain", "literal"),
    ("List", "number"),
    # Both sides of a choice count: the condition is not worked out.
    ("List", "yes"),
    ("List", "no"),
    ("List", "first_day"),
    ("List", "second_day"),
    ("Other", "yes"),
    ("Other", "no"),
    ("Other", "first_day"),
    ("Other", "second_day"),
    ("Add", "add_weekly"),
    ("Add", "add_monthly"),
    ("Add", "empty_number"),
    ("Add", "prompt"),
    # Section and key of one refusal stay together: no ("Add", "pick_one"), no ("Picker", "too_long").
    ("Add", "too_long"),
    ("Picker", "pick_one"),
    ("Change", "change_weekly"),
    ("Change", "change_monthly"),
    ("Change", "empty_number"),
    ("Change", "prompt"),
    ("Change", "too_long"),
    ("Main", "hello"),
    ("Main", "sunday"),
    ("Main", "monday"),
}

GOOD_LAYOUTS = {"dialog_add.ui", "dialog_change.ui", "panel.ui", "skin_a.ui", "skin_b.ui"}

GOOD_WIDGETS = {
    ("dialog_add.ui", "button_ok", "QPushButton"),
    ("dialog_change.ui", "button_ok", "QPushButton"),
    ("panel.ui", "check_1", "QCheckBox"),
    ("panel.ui", "check_2", "QCheckBox"),
    ("panel.ui", "check_3", "QCheckBox"),
    ("panel.ui", "edit_a", "QLineEdit"),
    ("panel.ui", "edit_b", "QLineEdit"),
    # Each row of a table keeps its layout and its widget together: no ("skin_a.ui", "edit_b1", ...).
    ("skin_a.ui", "edit_a1", "QPlainTextEdit"),
    ("skin_b.ui", "edit_b1", "QPlainTextEdit"),
}

# Look-ups the collector cannot follow, each with the place it must name.
BAD_CASES = [
    (
        "key from a function without a body",
        """
        void Hello() { Show(Text(u"S", RuntimeKey())); }
        """,
        "x/Bad.cpp:2",
    ),
    (
        "helper kept in a member and called later",
        """
        namespace {
        QString ListText(QStringView key) { return Text(u"List", key); }
        } // namespace
        Page::Page() { m_lookup = ListText; }
        """,
        "x/Bad.cpp:3",
    ),
    (
        "key built by joining texts",
        """
        void Hello(int n) { Show(Text(u"S", u"key_"_qs + QString::number(n))); }
        """,
        "x/Bad.cpp:2",
    ),
    (
        "look-up at namespace scope",
        """
        const QString kCaption = Text(u"S", u"caption");
        """,
        "x/Bad.cpp:2",
    ),
    (
        "widget of something that is no loaded layout",
        """
        Page::Page(QWidget* parent) : QWidget(parent) { RequireChild<QLabel>(parentWidget(), u"label"); }
        """,
        "x/Bad.cpp:2",
    ),
    (
        "helper nobody calls with a key",
        """
        namespace {
        QString Unused(QStringView key) { return Text(u"S", key); }
        } // namespace
        """,
        "x/Bad.cpp:3",
    ),
]


def WriteTree(root, tree):
    for rel, text in tree.items():
        path = os.path.join(root, "src", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(textwrap.dedent(text))


def Collect(tree):
    with tempfile.TemporaryDirectory() as root:
        WriteTree(root, tree)
        run = subprocess.run(
            [sys.executable, SCRIPT, os.path.join(root, "src")], capture_output=True, text=True, check=False
        )
    found = {"text": set(), "layout": set(), "widget": set()}
    for line in run.stdout.splitlines():
        fields = line.split("\t")
        found[fields[0]].add(fields[1] if fields[0] == "layout" else tuple(fields[1:-1]))
    return run.returncode, found, run.stderr


class CheckBindingsTest(unittest.TestCase):
    def test_every_form_is_collected_with_its_own_section_and_layout(self):
        status, found, errors = Collect(GOOD_TREE)
        self.assertEqual(status, 0, errors)
        self.assertEqual(found["text"], GOOD_TEXTS)
        self.assertEqual(found["layout"], GOOD_LAYOUTS)
        self.assertEqual(found["widget"], GOOD_WIDGETS)

    def test_a_look_up_it_cannot_follow_fails_the_run_and_names_its_place(self):
        for name, source, place in BAD_CASES:
            with self.subTest(name):
                tree = {"platform/Lookups.h": HEADER, "x/Bad.cpp": source}
                status, _, errors = Collect(tree)
                self.assertEqual(status, 1, errors)
                self.assertIn(place, errors)


if __name__ == "__main__":
    unittest.main()
