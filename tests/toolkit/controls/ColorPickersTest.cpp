// The colour pickers driven offscreen with synthetic keys and clicks: the value each reports and
// its signal, the colour dialog through a scripted chooser, the default-button frame, and renders
// of every picker in its states.
#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/ColorComboBox.h"
#include "toolkit/controls/ColorSwatch.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"
#include "ColorPickerInput.h"
#include "toolkit/RenderFolder.h"
#include "common/TempProfile.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// FillColors is given these four colours with a count of 4, so entries 0 to 3 of each combo are
// these colours in this order.
constexpr COLORREF kOffered[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};

// Builds a shown, focused combo whose colour dialog is replaced by a scripted chooser, and records
// each reported colour and each run of the chooser.
struct ComboFixture
{
    CColorComboBox combo;
    // The custom colour slots passed to FillColors; the chooser checks that it receives this same
    // pointer.
    CColorComboBox::CustomColors custom{};
    std::vector<COLORREF> chosen;
    int dialogRuns = 0;
    // The chooser returns this value, and an empty value stands for a cancelled dialog.
    std::optional<COLORREF> dialogAnswer;

    explicit ComboFixture(bool customAllowed)
    {
        // The boolean after &custom decides whether a "Custom..." entry follows "Default". With it
        // the combo holds 6 entries: 0 to 3 are the offered colours, 4 is "Default" and 5 is
        // "Custom...".
        combo.FillColors(kOffered, 4, 0xFFFFFF, 0x000000, &custom, customAllowed, false);
        // The chooser records the colour it starts from, so the tests can check what "Custom..."
        // starts the dialog with.
        combo.SetColorChooser([this](COLORREF start, CColorComboBox::CustomColors *colours) {
            ++dialogRuns;
            EXPECT_EQ(colours, &custom);
            lastStart = start;
            return dialogAnswer;
        });
        // Only choices the user makes are reported here; SelectColor from the program is not
        // reported.
        QObject::connect(&combo, &CColorComboBox::colorChosen, [this](COLORREF c) { chosen.push_back(c); });
        combo.resize(140, 24);
        // The key and click helpers need a shown, active widget that has the focus.
        ShowActive(&combo);
        combo.setFocus();
    }
    // This member is zeroed before the constructor body runs, even though it is declared after the
    // constructor.
    COLORREF lastStart = 0;
};

TEST(ColorComboBox, KeysChooseColours)
{
    ComboFixture f(true);
    // 4 offered colours, plus "Default" and "Custom...", make 6 entries.
    EXPECT_EQ(f.combo.count(), 6);
    // With no entry selected, GetColor reports the menu look's window colour.
    EXPECT_EQ(f.combo.GetColor(), CMenuLook::Instance().GetColors().window); // nothing selected
    f.combo.SelectColor(0x00FF00);
    // The second offered colour sits at index 1.
    EXPECT_EQ(f.combo.currentIndex(), 1);
    EXPECT_TRUE(f.chosen.empty()); // the program's own choice is not reported

    // Down moves from index 1 to index 2, the third offered colour, and this user choice is
    // reported once.
    SendKey(&f.combo, Qt::Key_Down);
    EXPECT_EQ(f.combo.GetColor(), 0xFF0000u);
    ASSERT_EQ(f.chosen.size(), 1u);
    EXPECT_EQ(f.chosen.back(), 0xFF0000u);

    // Two more steps pass index 3 and land on index 4, "Default", which reports kDefaultColor
    // without running the dialog.
    SendKey(&f.combo, Qt::Key_Down);
    SendKey(&f.combo, Qt::Key_Down);
    EXPECT_EQ(f.combo.GetColor(), CColorEntryList::kDefaultColor);
    EXPECT_EQ(f.chosen.back(), CColorEntryList::kDefaultColor);
    EXPECT_EQ(f.dialogRuns, 0);

    // "Custom..." runs the colour dialog from the entry's colour.
    f.dialogAnswer = 0x123456;
    // Down from "Default" lands on index 5, "Custom...", which runs the chooser; no custom colour
    // is held yet, so the chooser starts from the window colour.
    SendKey(&f.combo, Qt::Key_Down);
    EXPECT_EQ(f.dialogRuns, 1);
    EXPECT_EQ(f.lastStart, CMenuLook::Instance().GetColors().window);
    EXPECT_EQ(f.combo.GetColor(), 0x123456u);
    EXPECT_EQ(f.chosen.back(), 0x123456u);

    // A cancelled pick leaves the colour chosen before it; "Custom..." keeps its custom colour
    // for the next pick.
    f.dialogAnswer.reset();
    // Up goes back to "Default", so the cancelled pick below has a choice to fall back to.
    SendKey(&f.combo, Qt::Key_Up);
    ASSERT_EQ(f.combo.GetColor(), CColorEntryList::kDefaultColor);
    const std::size_t reported = f.chosen.size();
    // The chooser now starts from the kept 0x123456; it returns nothing, so the combo returns to
    // "Default" and reports no colour.
    SendKey(&f.combo, Qt::Key_Down);
    EXPECT_EQ(f.dialogRuns, 2);
    EXPECT_EQ(f.lastStart, 0x123456u);
    EXPECT_EQ(f.combo.currentText(), QStringLiteral("Default"));
    EXPECT_EQ(f.combo.GetColor(), CColorEntryList::kDefaultColor);
    EXPECT_EQ(f.chosen.size(), reported) << "a cancelled pick reported a colour";

    // Cancelled while "Custom..." is the choice already, the custom colour stays.
    f.dialogAnswer = 0x654321;
    // This is the third chooser run, and it makes "Custom..." hold 0x654321.
    SendKey(&f.combo, Qt::Key_Down);
    ASSERT_EQ(f.combo.GetColor(), 0x654321u);
    f.dialogAnswer.reset();
    // The click opens the list, and Return on the current "Custom..." entry runs the chooser a
    // fourth time; the cancel keeps 0x654321.
    Click(&f.combo);
    ASSERT_TRUE(f.combo.view()->isVisible());
    SendKey(f.combo.view(), Qt::Key_Return);
    EXPECT_EQ(f.dialogRuns, 4);
    EXPECT_EQ(f.combo.currentText(), QStringLiteral("Custom..."));
    EXPECT_EQ(f.combo.GetColor(), 0x654321u);
}

TEST(ColorComboBox, SelectingAColourNotInTheList)
{
    ComboFixture withCustom(true);
    // 0x445566 is not one of the offered colours, so it goes to "Custom..." at index 5, which
    // keeps it as its colour.
    withCustom.combo.SelectColor(0x445566);
    EXPECT_EQ(withCustom.combo.currentIndex(), 5);
    EXPECT_EQ(withCustom.combo.currentText(), QStringLiteral("Custom..."));
    EXPECT_EQ(withCustom.combo.GetColor(), 0x445566u);

    ComboFixture without(false);
    // With no "Custom..." entry, the colour falls back to "Default" and GetColor reports
    // 0xFF000000 instead of the requested colour.
    without.combo.SelectColor(0x445566);
    EXPECT_EQ(without.combo.currentText(), QStringLiteral("Default"));
    EXPECT_EQ(without.combo.GetColor(), 0xFF000000u);
}

TEST(ColorComboBox, MouseOpensTheListAndKeysPick)
{
    ComboFixture f(false);
    // The list opens on index 0; two Downs and Return pick index 2, the third offered colour.
    f.combo.SelectColor(0x0000FF);
    Click(&f.combo);
    QAbstractItemView *view = f.combo.view();
    ASSERT_TRUE(view->isVisible());
    // Entries keep their fixed height.
    EXPECT_EQ(view->visualRect(f.combo.model()->index(0, 0)).height(),
              CColorComboBox::ItemHeightForDpi(f.combo.logicalDpiY()));
    // The item height comes from ItemHeightForDpi at the combo's logical DPI.
    SendKey(view, Qt::Key_Down);
    SendKey(view, Qt::Key_Down);
    SendKey(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(f.combo.GetColor(), 0xFF0000u);
    ASSERT_FALSE(f.chosen.empty());
    EXPECT_EQ(f.chosen.back(), 0xFF0000u);
}

TEST(ColorComboBox, ItemHeight)
{
    // Each pair is a DPI and its item height; 96, 144 and 72 all give 16 and only 120 gives 18, so
    // the height does not simply scale with DPI.
    const int cases[][2] = {{96, 16}, {120, 18}, {144, 16}, {72, 16}};
    for (const auto &c : cases)
        EXPECT_EQ(CColorComboBox::ItemHeightForDpi(c[0]), c[1]) << c[0];
}

TEST(ColorButton, ClickAndKeysReport)
{
    // A new button starts white, as checked at 349.
    CColorButton button;
    button.resize(64, 24);
    ShowActive(&button);
    std::vector<COLORREF> changes;
    int clicks = 0;
    QObject::connect(&button, &CColorButton::colorChanged, [&](COLORREF c) { changes.push_back(c); });
    // The dialog's handler: the colour choice answers with a new colour.
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        // Each click sets a colour one higher than the last, so each click produces exactly one
        // colorChanged.
        button.SetColor(0x00FF80 + COLORREF(clicks));
    });
    // This first check runs before any click, so it sees the starting colour.
    EXPECT_EQ(button.GetColor(), 0xFFFFFFu);
    Click(&button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.GetColor(), 0x00FF81u);
    button.setFocus();
    // Space on the focused button clicks it, setting 0x00FF82.
    SendKey(&button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(changes, (std::vector<COLORREF>{0x00FF81, 0x00FF82}));
    // The same colour again is no change; the top byte is not part of a colour.
    button.SetColor(0xFF00FF82);
    EXPECT_EQ(button.GetColor(), 0x00FF82u);
    EXPECT_EQ(changes.size(), 2u);
    // A disabled button does not click.
    button.setEnabled(false);
    // The click count stays at 2, and no colour is set.
    Click(&button);
    EXPECT_EQ(clicks, 2);
}

TEST(ColorButton, KeepsTheDefaultFrame)
{
    // The label takes strong focus, so focus can move to a widget that is not a push button.
    QDialog dialog;
    auto *colour = new CColorButton(&dialog);
    auto *other = new QPushButton(QStringLiteral("Other"), &dialog);
    auto *label = new QLabel(QStringLiteral("x"), &dialog);
    label->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(&dialog);
    layout->addWidget(colour);
    layout->addWidget(other);
    layout->addWidget(label);
    colour->setDefault(true);
    ShowActive(&dialog);
    colour->setFocus();
    EXPECT_TRUE(colour->isDefault());
    // Another push button takes the focus and the default look, and gives both back.
    other->setFocus();
    EXPECT_FALSE(colour->isDefault());
    EXPECT_TRUE(other->isDefault());
    // When the focus reaches a widget that is not a push button, the default look goes back to the
    // colour button, the dialog's declared default.
    label->setFocus();
    EXPECT_TRUE(colour->isDefault());
    EXPECT_FALSE(other->isDefault());
    colour->setFocus();
    EXPECT_TRUE(colour->isDefault());
}

TEST(ColorSwatch, ColoursFollowTheFace)
{
    CColorSwatch swatch;
    EXPECT_FALSE(swatch.HasCustomColors());
    // With no colour set, the face comes from the menu look.
    EXPECT_EQ(swatch.Face(), CMenuLook::Instance().GetColors().buttonFace);
    swatch.SetColor(0x3080C0);
    EXPECT_TRUE(swatch.HasCustomColors());
    // The highlight and shadow come from the set colour through the two HLS helpers.
    EXPECT_EQ(swatch.Highlight(), LightenHlsHalfway(0x3080C0));
    EXPECT_EQ(swatch.Shadow(), DarkenHlsTwoThirds(0x3080C0));

    // Drawn in those colours: shadow row above the highlight row.
    swatch.resize(40, 2);
    // At a height of 2 pixels, row 0 is drawn in the shadow colour and row 1 in the highlight
    // colour.
    const QImage image = swatch.grab().toImage();
    EXPECT_EQ(FromQColor(image.pixelColor(10, 0)), swatch.Shadow());
    EXPECT_EQ(FromQColor(image.pixelColor(10, 1)), swatch.Highlight());
    EXPECT_EQ(FromQColor(image.pixelColor(39, 0)), swatch.Highlight()); // up the right end
    swatch.ResetColors();
    EXPECT_FALSE(swatch.HasCustomColors());
    EXPECT_EQ(swatch.Shadow(), CMenuLook::Instance().GetColors().buttonShadow);
}

// One row of a render sheet: a caption and the widget's picture.
void AddRow(QPainter &p, int &y, const QString &caption, QWidget &widget)
{
    // The caption takes a 150-pixel column from x 8, and the widget's picture goes at x 160.
    p.setPen(Qt::black);
    p.drawText(QRect(8, y, 150, 28), Qt::AlignVCenter, caption);
    p.drawPixmap(160, y + 2, widget.grab());
    // Each row is at least 30 pixels high, so a 2-pixel swatch still gets 30, and a 26-pixel
    // button gets 32.
    y += std::max(30, widget.height() + 6);
}

TEST(ColorPickers, Renders)
{
    // Each pass writes VisualStyle to a temporary profile before any picker is built, and IsFlat
    // is checked against it: flat without the style, not flat with it.
    for (bool styled : {false, true}) {
        TempProfile profile;
        profile.Profile().WriteInt(QStringLiteral("Common"), QStringLiteral("VisualStyle"), styled ? 1 : 0);
        // The rows fit the 520-pixel height: 6 + 5×32 for the buttons + 6×30 for the combos +
        // 6×16+8 for the list + 2×30 for the swatches = 510.
        QImage sheet(360, 520, QImage::Format_RGB32);
        sheet.fill(ToQColor(CMenuLook::Instance().GetColors().buttonFace));
        QPainter p(&sheet);
        int y = 6;

        QDialog host;
        // All five buttons share a size and a colour, so only their state differs in the picture.
        CColorButton plain(&host), focused(&host), pressed(&host), disabled(&host), byDefault(&host);
        for (CColorButton *b : {&plain, &focused, &pressed, &disabled, &byDefault}) {
            b->resize(72, 26);
            b->SetColor(0x2060E0);
        }
        EXPECT_EQ(plain.IsFlat(), !styled);
        ShowActive(&host);
        // As when tabbed to, so the style shows the focus.
        focused.setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(focused.hasFocus());
        pressed.setDown(true);
        disabled.setEnabled(false);
        byDefault.setDefault(true);
        AddRow(p, y, QStringLiteral("button"), plain);
        AddRow(p, y, QStringLiteral("button, focused"), focused);
        AddRow(p, y, QStringLiteral("button, pressed"), pressed);
        AddRow(p, y, QStringLiteral("button, disabled"), disabled);
        AddRow(p, y, QStringLiteral("button, default"), byDefault);

        CColorComboBox::CustomColors custom{};
        CColorComboBox colour(&host), none(&host), byDefaultCombo(&host), customCombo(&host), split(&host),
            off(&host);
        for (CColorComboBox *c : {&colour, &none, &byDefaultCombo, &customCombo, &split, &off}) {
            // "Custom..." is offered on every combo except byDefaultCombo, and the final argument
            // is true only for split.
            c->FillColors(kOffered, 4, 0xE0F0FF, 0x800000, &custom, c != &byDefaultCombo, c == &split);
            c->resize(150, 24);
        }
        colour.SelectColor(0x00FF00);
        byDefaultCombo.SelectColor(CColorEntryList::kDefaultColor);
        // 0x808040 is not offered, so this combo shows "Custom...".
        customCombo.SelectColor(0x808040);
        split.SelectColor(0xFF0000);
        off.SelectColor(0x0000FF);
        off.setEnabled(false);
        AddRow(p, y, QStringLiteral("combo, colour"), colour);
        AddRow(p, y, QStringLiteral("combo, nothing chosen"), none);
        AddRow(p, y, QStringLiteral("combo, Default"), byDefaultCombo);
        AddRow(p, y, QStringLiteral("combo, Custom..."), customCombo);
        AddRow(p, y, QStringLiteral("combo, split"), split);
        AddRow(p, y, QStringLiteral("combo, disabled"), off);

        // The open list: every entry as the list draws it, the second one selected.
        p.setPen(Qt::black);
        p.drawText(QRect(8, y, 150, 28), Qt::AlignVCenter, QStringLiteral("combo list"));
        // DrawItem paints each entry into its own 16-pixel row, with entry 1 marked selected;
        // customCombo has 6 entries, so the block takes 6×16+8 = 104 pixels.
        for (int i = 0; i < customCombo.count(); ++i)
            customCombo.DrawItem(p, QRect(160, y + i * 16, 150, 16), i, i == 1, true);
        y += customCombo.count() * 16 + 8;

        CColorSwatch systemLine(&host), colouredLine(&host);
        systemLine.resize(150, 2);
        colouredLine.resize(150, 2);
        colouredLine.SetColor(0x3080C0);
        AddRow(p, y, QStringLiteral("swatch, system"), systemLine);
        AddRow(p, y, QStringLiteral("swatch, coloured"), colouredLine);
        // The painter is ended before the sheet is saved, so every drawing has reached the image.
        p.end();
        EXPECT_TRUE(SaveRender(sheet, styled ? QStringLiteral("color-pickers-styled") : QStringLiteral("color-pickers-flat")));
    }
}

} // namespace
