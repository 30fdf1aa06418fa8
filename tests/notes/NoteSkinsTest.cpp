// Every skin's picture, in the executable and in every language library, has the size the placement counts with,
// and the text area its layout places lies wholly on opaque, light paper, so the black text is always readable; the
// note window of each skin paints that picture with the note's text in that area.
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QResource>
#include <QUiLoader>

#include "support/LanguageLibraryTest.h"
#include "notes/DesktopNote.h"
#include "notes/NoteTextArea.h"
#include "notes/NotePictures.h"
#include "notes/NoteRules.h"
#include "notes/NotesGuiFixture.h"
#include "platform/PictureNames.h"

using namespace Qt::StringLiterals;

namespace {

class NoteSkinPictures : public LanguageLibraryTest {
protected:
    void SetUp() override
    {
        LanguageLibraryTest::SetUp();
        InitNotePictures();
    }

    // The text box of a skin's layout, where the layout puts it.
    QRect TextArea(const NoteSkin& skin) const
    {
        QFile file(Prefix() + QString::fromUtf16(skin.layout));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QUiLoader loader;
        std::unique_ptr<QWidget> form(loader.load(&file));
        if (form == nullptr) {
            ADD_FAILURE() << "layout does not load";
            return {};
        }
        const auto* box = form->findChild<QPlainTextEdit*>(QString::fromUtf16(skin.textBox));
        if (box == nullptr) {
            ADD_FAILURE() << "layout lacks its text box";
            return {};
        }
        EXPECT_EQ(form->size(), QSize(skin.width, skin.height));
        return box->geometry();
    }
};

TEST_P(NoteSkinPictures, HaveTheirSizeAndCarryTheTextOnOpaqueLightPaper)
{
    for (int number = 0; number < kNoteSkinCount; ++number) {
        SCOPED_TRACE(number);
        const NoteSkin& skin = kNoteSkins[size_t(number)];
        const QImage picture
            = QImage(Prefix() + QString::fromUtf16(skin.picture)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(skin.width, skin.height));
        // The edges are transparent: the note is a shape, not a box.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(skin.width - 1, 0)), 0);

        const QRect area = TextArea(skin);
        ASSERT_TRUE(QRect(0, 0, skin.width, skin.height).contains(area));
        int notPaper = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                notPaper += qAlpha(pixel) < 255 || qGray(pixel) < 170 ? 1 : 0;
            }
        }
        EXPECT_EQ(notPaper, 0);

        // The same picture at twice the pixels, for screens with a device pixel ratio of 2.
        const QImage doubled = QImage(Prefix() + DoublePixelsName(QString::fromUtf16(skin.picture)))
                                   .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(doubled.size(), picture.size() * 2);
        EXPECT_EQ(qAlpha(doubled.pixel(0, 0)), 0);
        const QPoint middle = area.center();
        EXPECT_EQ(qAlpha(doubled.pixel(middle * 2)), 255);
        EXPECT_LE(std::abs(qGray(doubled.pixel(middle * 2)) - qGray(picture.pixel(middle))), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, NoteSkinPictures, ::testing::ValuesIn(kLanguageLibraries), LanguageLibraryName);

class NoteSkinWindowsTest : public NotesGuiTest { };

TEST_F(NoteSkinWindowsTest, EachSkinWindowPaintsItsPictureWithTheTextInItsTextBox)
{
    const QString id = Add(u"Buy milk"_s);
    // Every skin, and numbers outside the table, which give skin 0.
    std::vector<std::pair<int, int>> cases;
    for (int number = 0; number < kNoteSkinCount; ++number) {
        cases.emplace_back(number, number);
    }
    cases.emplace_back(-1, 0);
    cases.emplace_back(kNoteSkinCount, 0);
    for (const auto& [asked, number] : cases) {
        SCOPED_TRACE(asked);
        const NoteSkin& skin = kNoteSkins[size_t(number)];
        DesktopNote window(m_platform, id, asked);
        EXPECT_EQ(window.Skin(), number);
        EXPECT_EQ(window.size(), QSize(skin.width, skin.height));
        EXPECT_EQ(window.TextWindow()->geometry(), window.rect());
        const QPlainTextEdit* box = window.TextWindow()->TextBox();
        EXPECT_EQ(box->toPlainText(), u"Buy milk"_s);

        // What the window paints is its picture, but for the text, which lies in the text box.
        const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage picture
            = QImage(ResourceSource::Path(skin.picture)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(painted.size(), picture.size());
        const QRect boxArea(box->mapTo(&window, QPoint(0, 0)), box->size());
        QRect changed;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (painted.pixel(x, y) != picture.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_TRUE(boxArea.contains(changed)) << "text drawn outside the box";
    }
}

} // namespace
