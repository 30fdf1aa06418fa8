// Every skin's picture, in the executable and in every language library, has the size the placement counts with,
// and the text area its layout places lies wholly on opaque, light paper, so the black text is always readable.
#include <ostream>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QResource>
#include <QUiLoader>

#include "support/LanguageLibraryTest.h"
#include "notes/CNoteSkins.h"
#include "notes/NotePictures.h"
#include "notes/NoteRules.h"
#include "notes/NotesGuiFixture.h"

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
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, NoteSkinPictures, ::testing::ValuesIn(kLanguageLibraries), LanguageLibraryName);

class NoteSkinWindowsTest : public NotesGuiTest { };

TEST_F(NoteSkinWindowsTest, EachSkinWindowShowsItsPictureWithItsTextBox)
{
    for (int number = 0; number < kNoteSkinCount; ++number) {
        SCOPED_TRACE(number);
        const NoteSkin& skin = kNoteSkins[size_t(number)];
        std::unique_ptr<DesktopNote> window(CreateNoteBackground(number, m_platform, u"{X}"_s));
        EXPECT_EQ(window->Skin(), number);
        EXPECT_EQ(window->PngResource(), QString::fromUtf16(skin.picture));
        EXPECT_EQ(window->size(), QSize(skin.width, skin.height));
        EXPECT_EQ(window->TextWindow()->TextBox()->objectName(), QString::fromUtf16(skin.textBox));
        // What the window paints is its picture: transparent corners, paper under the text.
        const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage picture = QImage(ResourceSource::Path(skin.picture)).convertToFormat(QImage::Format_ARGB32);
        const QPoint inText = window->TextWindow()->TextBox()->geometry().center();
        EXPECT_EQ(painted.pixel(inText), picture.pixel(inText));
    }
}

} // namespace
