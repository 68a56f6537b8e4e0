// The coloured push button and check box: derived colours, recoloured arrow images, mouse and
// keyboard behaviour, and the check mark's colour.
#include "toolkit/controls/BitmapComboBox.h"
#include "toolkit/controls/ControlPainting.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/LinkButton.h"
#include "toolkit/controls/RecoloredBitmap.h"

#include "ControlInput.h"
#include "RenderGallery.h"
#include "common/PaintProbe.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <gtest/gtest.h>

using namespace controlinput;

namespace {
constexpr COLORREF kFace = 0xC8E6C8; // a green item-type colour
// Every test gives SetColors this text colour together with kFace.
constexpr COLORREF kText = 0x003000;

// Converts through ToQColor so that expected colours compare directly with QImage pixels.
QRgb Rgb(COLORREF c)
{
    return ToQColor(c).rgb();
}
} // namespace

TEST(ControlColors, HighlightAndShadowComeFromTheFace)
{
    // FromFace marks its colours as custom and derives the highlight and the shadow from the face.
    const CControlColors white = CControlColors::FromFace(0xFFFFFF, 0);
    EXPECT_EQ(white.highlight, 0xFFFFFFu);
    EXPECT_EQ(white.shadow, 0xAAAAAAu); // lightness 240 cut to 160
    EXPECT_TRUE(white.custom);

    const CControlColors green = CControlColors::FromFace(kFace, kText);
    EXPECT_EQ(green.text, kText);
    EXPECT_EQ(green.face, kFace);
    // The highlight's lightness is L/2+120 and the shadow's is 2L/3; for white, L is 240, which
    // gives 240 and 160, the values checked above.
    EXPECT_EQ(RgbToHls(green.highlight).lightness, RgbToHls(kFace).lightness / 2 + 120);
    EXPECT_EQ(RgbToHls(green.shadow).lightness, RgbToHls(kFace).lightness * 2 / 3);

    // System colours are not custom, and their face is the menu look's button face.
    const CControlColors system = CControlColors::System(CControlColors::SystemText::Window);
    EXPECT_FALSE(system.custom);
    EXPECT_EQ(system.face, CMenuLook::Instance().GetColors().buttonFace);
}

TEST(RecoloredBitmap, KeyColoursAreSwappedAndOthersKept)
{
    // Each pixel x uses palette entry x, so each entry's new colour can be read from one pixel.
    QImage image(6, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 0, 255), qRgb(255, 255, 255),
                         qRgb(192, 192, 192), qRgb(0x12, 0x34, 0x56)});
    for (int x = 0; x < 6; ++x)
        image.setPixel(x, 0, uint(x));
    const CControlColors colours = CControlColors::FromFace(kFace, kText);
    const QImage out = RecolorPaletteImage(image, colours);
    // Black becomes the text colour, grey 128 the shadow, magenta and grey 192 the face, and white
    // the highlight; the last entry matches no key and is kept.
    const QRgb expected[] = {Rgb(kText), Rgb(colours.shadow),   Rgb(kFace), Rgb(colours.highlight),
                             Rgb(kFace), qRgb(0x12, 0x34, 0x56)};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(out.pixel(x, 0), expected[x]) << x;
        // Only the colour table changes; the pixel indexes stay.
        EXPECT_EQ(out.pixelIndex(x, 0), x); // the pixels stay
    }

    QImage rgb(2, 2, QImage::Format_RGB32);
    rgb.fill(Qt::black);
    // An image without a palette comes back unchanged.
    EXPECT_EQ(RecolorPaletteImage(rgb, colours), rgb);

    QPixmap pixmap(3, 3);
    // A missing resource returns false and leaves the pixmap at its old 3×3 size.
    EXPECT_FALSE(LoadRecoloredBitmap(pixmap, QStringLiteral(":/controls/missing.png"), colours));
    EXPECT_EQ(pixmap.size(), QSize(3, 3));
    // The arrow loads at 11×8, with its key colours turned into the text and face colours.
    ASSERT_TRUE(LoadRecoloredBitmap(pixmap, QString::fromLatin1(CBitmapComboBox::kArrowPath), colours));
    EXPECT_EQ(pixmap.size(), QSize(11, 8));
    const QImage arrow = pixmap.toImage();
    EXPECT_GT(CountPixels(arrow, Rgb(kText)), 10);
    EXPECT_GT(CountPixels(arrow, Rgb(kFace)), 50);
}

TEST(FlatButton, DoubleClickCountsAsTwoClicks)
{
    CFlatButton button(QStringLiteral("Snooze"));
    button.resize(80, 24);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // Both presses of a double-click count, giving 2 clicked signals.
    DoubleClick(&button, QPoint(40, 12));
    EXPECT_EQ(clicks, 2);
    // A Space key carrying the text " " clicks a third time.
    Key(&button, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(clicks, 3);
}

TEST(FlatButton, EdgesFollowThePressedState)
{
    CFlatButton button(QStringLiteral("Snooze"));
    button.resize(80, 24);
    button.SetColors(kFace, kText);
    // Colors() gives the shadow and highlight that SetColors derived from the face.
    const CControlColors &c = button.Colors();
    QImage up = button.grab().toImage();
    // When raised, the outer top-left pixel is the highlight, the outer bottom-right pixel is the
    // face darkened by a third, and the pixel inside it is the shadow.
    EXPECT_EQ(up.pixel(0, 0), Rgb(c.highlight));
    EXPECT_EQ(up.pixel(79, 23), Rgb(DarkenHlsThird(kFace)));
    EXPECT_EQ(up.pixel(78, 22), Rgb(c.shadow));
    // The area insets the 80×24 button by 8 and 5 pixels and holds the caption.
    const QRect textArea(8, 5, 64, 14);
    EXPECT_GT(rendergallery::CountNear(up.copy(textArea), Rgb(kText)), 10);

    button.setDown(true);
    QImage down = button.grab().toImage();
    // When pressed, the edges swap: shadow at the top left and highlight at the bottom right.
    EXPECT_EQ(down.pixel(0, 0), Rgb(c.shadow));
    EXPECT_EQ(down.pixel(79, 23), Rgb(c.highlight));
    button.setDown(false);

    button.setEnabled(false);
    QImage off = button.grab().toImage();
    // Grey text uses no text-coloured pixels but is drawn in colours within 12 of the shadow and
    // the highlight.
    EXPECT_EQ(rendergallery::CountNear(off.copy(textArea), Rgb(kText)), 0);
    EXPECT_GT(rendergallery::CountNear(off.copy(textArea), Rgb(c.shadow), 12), 10);
    EXPECT_GT(rendergallery::CountNear(off.copy(textArea), Rgb(c.highlight), 12), 10);

    // The system look does not paint the face colour anywhere.
    button.SetSystemLook(true);
    EXPECT_EQ(CountPixels(button.grab().toImage(), Rgb(kFace)), 0);
}

// The key letter's underline stands apart from the letter: under a "p" (Accept's "Com&plete")
// the line Qt draws merges into the descender and reads as part of the letter. Enabled and grey.
TEST(FlatButton, TheKeyLetterIsUnderlinedBelowItsDescender)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "grey");
        // Each text gets a new 100×26 button, so the two images differ only by the key-letter
        // mark.
        auto draw = [enabled](const QString &text) {
            CFlatButton button(text);
            button.resize(100, 26);
            button.SetColors(kFace, kText);
            button.setEnabled(enabled);
            return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage marked = draw(QStringLiteral("Com&plete"));
        const QImage plain = draw(QStringLiteral("Complete"));
        ASSERT_EQ(marked.size(), plain.size());
        const QRgb face = Rgb(kFace);
        // A pixel counts as ink when its grey level differs from the face's by more than 40, and
        // rows above the image never count.
        auto ink = [face](const QImage &image, int x, int y) {
            return y >= 0 && std::abs(qGray(image.pixel(x, y)) - qGray(face)) > 40;
        };
        // The underline is what the marked text has more; it lies below the lowest stroke of the
        // letter above it, with a row of ground between them.
        int underline = 0, top = marked.height(), left = marked.width(), right = -1;
        // Scanning inside a 3-pixel margin, the pixels inked in the marked image and not in the
        // plain one make up the underline, and they give its top row and its left and right
        // columns.
        for (int y = 3; y < marked.height() - 2; ++y)
            for (int x = 3; x < marked.width() - 3; ++x)
                if (ink(marked, x, y) && !ink(plain, x, y)) {
                    ++underline;
                    top = std::min(top, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(underline, 4) << "no underline";
        // The lowest plain ink in the underline's columns is the bottom of the letter above it.
        int letterBottom = -1;
        for (int y = 3; y < marked.height() - 2; ++y)
            for (int x = left; x <= right; ++x)
                if (ink(plain, x, y))
                    letterBottom = std::max(letterBottom, y);
        // A top row of at least letterBottom+2 leaves one clear row between the letter and the
        // line.
        EXPECT_GE(top, letterBottom + 2) << "the underline runs into the letter's descender";
    }
}

TEST(LinkButton, ReleasingOutsideLeavesTheCheckStateAlone)
{
    CLinkButton box(QStringLiteral("Play sound"));
    box.resize(120, 20);
    box.SetColors(kFace, kText);
    // The press at the box makes the control go down.
    Press(&box, QPoint(5, 10));
    EXPECT_TRUE(box.isDown());
    // Moving the pointer outside lifts the down state, so the release below does not toggle the
    // check.
    Move(&box, QPoint(200, 10));
    EXPECT_FALSE(box.isDown());
    Release(&box, QPoint(200, 10));
    EXPECT_FALSE(box.IsChecked());

    Click(&box, QPoint(60, 10)); // on the label counts
    EXPECT_TRUE(box.IsChecked());
    // Space toggles the check back off, while Down changes nothing.
    Key(&box, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_FALSE(box.IsChecked());
    Key(&box, Qt::Key_Down);
    EXPECT_FALSE(box.IsChecked());
}

TEST(LinkButton, CheckMarkColourFollowsTheEnabledState)
{
    // The mark's pixels relative to (0,0): 21 points, with the end point (8,0) left out.
    const QList<QPoint> mark = CheckMarkPixels(0, 0);
    EXPECT_EQ(mark.size(), 21);
    EXPECT_TRUE(mark.contains(QPoint(1, 3)));
    EXPECT_TRUE(mark.contains(QPoint(7, 1)));
    EXPECT_FALSE(mark.contains(QPoint(8, 0))); // end points are left out
    EXPECT_TRUE(mark.contains(QPoint(3, 7)));

    CLinkButton box(QStringLiteral("Play sound"));
    box.resize(120, 21);
    box.SetColors(kFace, kText);
    box.setChecked(true);
    // The inside is the box inset by 2, and the probe 3 right and 5 down from its corner lies on
    // the mark.
    const QRect inside = box.BoxRect().adjusted(2, 2, -2, -2);
    const QPoint probe = inside.topLeft() + QPoint(3, 5);
    const QImage on = box.grab().toImage();
    EXPECT_EQ(on.pixel(probe), Rgb(CMenuLook::Instance().GetColors().windowText));
    EXPECT_EQ(on.pixel(inside.topLeft()), Rgb(CMenuLook::Instance().GetColors().window));

    // When disabled, the mark turns to the shadow colour and the ground turns to the face.
    box.setEnabled(false);
    const QImage off = box.grab().toImage();
    EXPECT_EQ(off.pixel(probe), Rgb(box.Colors().shadow));
    EXPECT_EQ(off.pixel(inside.topLeft()), Rgb(kFace));
}

TEST(ColouredControls, FocusedControlsShowTheirFocus)
{
    // Both controls get strong focus so setFocus can move the keyboard focus between them.
    QWidget host;
    host.resize(260, 40);
    CFlatButton button(QStringLiteral("Snooze"), &host);
    button.setGeometry(4, 4, 84, 25);
    CLinkButton box(QStringLiteral("Repeat"), &host);
    box.setGeometry(100, 6, 90, 21);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{&button, &box})
        b->setFocusPolicy(Qt::StrongFocus);
    button.SetColors(kFace, kText);
    box.SetColors(kFace, kText);
    host.show();
    host.activateWindow();
    button.setFocus();
    QApplication::processEvents();
    // The checks below only hold when the button really has the focus.
    if (!button.hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";
    const QRgb frame = Rgb(CMenuLook::Instance().GetColors().windowFrame);
    QImage focused = button.grab().toImage();
    // The focused button has a window-frame outer ring, the highlight inside it, and a black dot
    // of the focus rectangle at (4,6).
    EXPECT_EQ(focused.pixel(0, 0), frame);
    EXPECT_EQ(focused.pixel(1, 1), Rgb(button.Colors().highlight));
    EXPECT_EQ(focused.pixel(4, 6), qRgb(0, 0, 0)); // the dotted focus rectangle
    EXPECT_TRUE(rendergallery::Save(host.grab().toImage(), "coloured_controls_focus_button"));
    box.setFocus();
    QApplication::processEvents();
    // After the focus moves to the box, the button's outer pixel is no longer the frame colour.
    EXPECT_NE(button.grab().toImage().pixel(0, 0), frame);
    EXPECT_TRUE(rendergallery::Save(host.grab().toImage(), "coloured_controls_focus_check"));
}

TEST(ColouredControls, Render)
{
    std::vector<QWidget *> row;
    CFlatButton normal(QStringLiteral("Snooze")), pressed(QStringLiteral("Dismiss")),
        off(QStringLiteral("Open Item"));
    for (CFlatButton *b : {&normal, &pressed, &off}) {
        b->SetColors(kFace, kText);
        b->resize(84, 25);
        row.push_back(b);
    }
    pressed.setDown(true);
    off.setEnabled(false);
    CLinkButton unchecked(QStringLiteral("Play sound")), checked(QStringLiteral("Repeat")),
        dimmed(QStringLiteral("Disabled"));
    for (CLinkButton *b : {&unchecked, &checked, &dimmed}) {
        b->SetColors(kFace, kText);
        b->resize(b->sizeHint());
        row.push_back(b);
    }
    checked.setChecked(true);
    dimmed.setChecked(true);
    dimmed.setEnabled(false);
    CBitmapComboBox combo, comboOff;
    for (CBitmapComboBox *c : {&combo, &comboOff}) {
        c->addItem(QStringLiteral("10 minutes"));
        c->SetColors(kFace, kText);
        c->resize(110, 24);
        row.push_back(c);
    }
    comboOff.setEnabled(false);
    // Strip lays the eight controls out in a row for one saved picture.
    EXPECT_TRUE(rendergallery::Save(rendergallery::Strip(row), "coloured_controls"));
}
