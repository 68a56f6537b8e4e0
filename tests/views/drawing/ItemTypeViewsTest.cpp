// The item types in the GUI: pixels to pixmaps, the icon source over a type list and its refresh,
// the predefined art from the resources, menus, combo boxes and the menu image source.
#include "common/FakeFixedObjectStore.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/ProgramPaths.h"
#include "toolkit/drawing/ImagePixelsQt.h"
#include "views/drawing/ItemTypeArtResources.h"
#include "views/drawing/ItemTypeIconSource.h"
#include "views/drawing/ItemTypeImageSource.h"
#include "views/drawing/TypeIconDrawing.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ImagePixels Solid(int size, std::uint32_t argb)
{
    // Casts to size_t before multiplying so the count is formed in the vector's size type;
    // Solid(32, c) gives 1024 pixels.
    return ImagePixels(std::size_t(size) * size, argb);
}

CItemType Type(const QString &name)
{
    return CItemType(name);
}

bool IsBlank(const ImagePixels &p)
{
    // True only when every pixel is 0; an empty vector also counts as blank, since all_of over no
    // elements is true.
    return std::all_of(p.begin(), p.end(), [](std::uint32_t v) { return v == 0; });
}

class ItemTypeViews : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // All three standard folders point at the temporary directory, so files installed during a
        // test land there and are removed with it.
        SetStandardFolders({m_dir.path(), m_dir.path(), m_dir.path()});
        RegisterItemTypeArt();
    }
    void TearDown() override
    {
        // Undoes RegisterItemTypeArt before the folders are reset.
        SetItemTypeArt(nullptr);
        ResetStandardFolders();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(ImagePixelsQt, RoundTripAndScaling)
{
    ImagePixels p(4 * 3);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = i % 3 == 0 ? 0 : 0x80000000u | std::uint32_t(i * 0x102030);
    const QImage image = ImageFromPixels(p, 4, 3);
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(1, 0), p[1]);
    EXPECT_EQ(PixelsFromImage(image, 4, 3), p);
    // Twelve pixels cannot fill 4x4, so the conversion returns a null image.
    EXPECT_TRUE(ImageFromPixels(p, 4, 4).isNull());
    // Asking for 8x6 from a 4x3 image scales it, giving 48 pixels.
    EXPECT_EQ(PixelsFromImage(image, 8, 6).size(), 48u);
}

TEST_F(ItemTypeViews, IconSourceFollowsTheList)
{
    CItemTypeList list;
    ASSERT_TRUE(list.AddType(Type("Middle"), Solid(32, 0xFF0000FF), Solid(16, 0xFF0000FF)));
    CItemTypeIconSource source(list);
    EXPECT_EQ(source.TypeIcon(0, 16).toImage().pixel(3, 3), 0xFF0000FFu);
    EXPECT_EQ(source.TypeIcon(0, 32).size(), QSize(32, 32));
    // The list holds one type, so index 1 gives a null pixmap.
    EXPECT_TRUE(source.TypeIcon(1, 16).isNull());

    // A type sorted in first moves the icons; a cached pixmap must not outlive that.
    ASSERT_TRUE(list.AddType(Type("Aaa"), Solid(32, 0xFFFF0000), Solid(16, 0xFFFF0000)));
    // "Aaa" sorts before "Middle", so index 0 is now red and the blue icon has moved to index 1.
    EXPECT_EQ(source.TypeIcon(0, 16).toImage().pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(source.TypeIcon(1, 16).toImage().pixel(3, 3), 0xFF0000FFu);
}

TEST_F(ItemTypeViews, NewDataFileGetsTheResourceIconsAndSounds)
{
    FakeFixedObjectStore store;
    CItemTypeList list;
    ASSERT_EQ(list.Load(store), S_OK);
    // The new data file gets 11 predefined types, one per icon in the 16-pixel resource strip.
    ASSERT_EQ(list.GetTypeCount(), 11);
    const QList<QPixmap> strip16 = PredefinedTypeIcons(16);
    ASSERT_EQ(strip16.size(), 11);
    for (int i = 0; i < 11; ++i) {
        ImagePixels large, small;
        ASSERT_TRUE(list.GetTypeIcons(i, large, small));
        EXPECT_FALSE(IsBlank(small)) << i;
        EXPECT_FALSE(IsBlank(large)) << i;
        // Each stored small icon must equal the resource strip's picture pixel for pixel.
        EXPECT_EQ(small, PixelsFromImage(strip16[i].toImage(), 16, 16)) << i;
        const CReminderSound &sound = list.GetType(i)->GetSound();
        // Only types whose sound is a file need that file on disk.
        if (sound.GetMode() == CReminderSound::SoundFile) {
            EXPECT_TRUE(QFile::exists(sound.GetPath())) << sound.GetPath().toStdString();
        }
    }
    // The icons are stored with the list and come back pixel for pixel.
    CItemTypeList back;
    ASSERT_EQ(back.Load(store), S_OK);
    EXPECT_EQ(back.GetSmallImages(), list.GetSmallImages());
    EXPECT_EQ(back.GetLargeImages(), list.GetLargeImages());
}

TEST_F(ItemTypeViews, InstallingASoundKeepsAFileThatIsThere)
{
    CResourceItemTypeArt art;
    const QString path = m_dir.filePath(QStringLiteral("Phone.wav"));
    // The target does not exist yet, so the resource WAV is written there; its first four bytes
    // are the RIFF header.
    ASSERT_TRUE(art.InstallSound(QStringLiteral("Phone.wav"), path));
    QFile wav(path);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_EQ(wav.read(4), QByteArray("RIFF"));
    wav.close();

    const QString own = m_dir.filePath(QStringLiteral("Alarm.wav"));
    QFile mine(own);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();
    // The file already exists: the call still succeeds but leaves its content alone.
    ASSERT_TRUE(art.InstallSound(QStringLiteral("Alarm.wav"), own));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    EXPECT_FALSE(
        art.InstallSound(QStringLiteral("NoSuch.wav"), m_dir.filePath(QStringLiteral("NoSuch.wav"))));
}

TEST_F(ItemTypeViews, MenuImageSource)
{
    CItemTypeList list;
    ASSERT_TRUE(list.AddType(Type("Red"), Solid(32, 0xFFFF0000), Solid(16, 0xFFFF0000)));
    CItemTypeIconSource icons(list);
    CItemTypeImageSource images(&icons);
    EXPECT_EQ(images.Image(4096, false).toImage().pixel(5, 5), 0xFFFF0000u);
    // With the second argument true, the pixel must differ from the plain red.
    EXPECT_NE(images.Image(4096, true).toImage().pixel(5, 5), 0xFFFF0000u);
    // 4097 gives the default 16-pixel type icon.
    EXPECT_EQ(images.Image(4097, false).toImage(), DefaultTypeIcon(16).toImage());
    EXPECT_TRUE(images.Image(12, false).isNull());

}
