// The controls of the item type editor for its sequence tests: how a person sets each, what the
// stored type then holds and what the editor shows when opened on it again.
#pragma once

#include "../DialogSequence.h"
#include "common/ModalDialog.h"
#include "core/lists/ItemType.h"
#include "editing/types/ChangeIconDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "editing/types/IconSource.h"
#include "editing/types/ItemTypeEditor.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>

namespace item_type_sequence {

using namespace dialog_sequence;
using Dlg = CEditItemTypeDlg;

// The edited type as the file holds it, with its icons.
struct StoredType
{
    // The item type as read back from the reopened file.
    CItemType type;
    // The small icon of that type, read back with it.
    ImagePixels small;
    int dpi = 96; // of the screen the font's size is told for
};
using TypeSetting = Setting<Dlg, StoredType>;

inline void Ok(QWidget &dialog)
{
    // Clicks OK in the first button box under the dialog; both the editor and Change Icon have
    // such a box.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// The fourth icon of the program's icon library, as Change Icon gives it.
inline ImagePixels LibraryIcon()
{
    // A fresh Change Icon dialog opens on the library, so its path names that file. Icon 3 there
    // is the one the icon setting picks from row 3.
    CChangeIconDlg icons;
    ImagePixels small, large;
    EXPECT_TRUE(LoadIconFromFile(icons.GetPath(), 3, small, large));
    return small;
}

// `flags`: those of the type when the editor opens; each box is turned the other way.
inline std::vector<TypeSetting> Settings(std::uint32_t flags)
{
    // Each setting carries a name, a step that sets it in the editor, a check on the stored type
    // and a check on a reopened editor. For all of them here, the two fields after the name stay 0
    // and empty.
    std::vector<TypeSetting> s;
    s.push_back({"name",
                 0,
                 {},
                 [](Dlg &d) { Type(d, "name", QStringLiteral("Garden")); },
                 [](const StoredType &t) { EXPECT_EQ(t.type.GetName(), QStringLiteral("Garden")); },
                 [](Dlg &d) { EXPECT_EQ(Text(d, "name"), QStringLiteral("Garden")); }});
    s.push_back({"icon",
                 0,
                 {},
                 [](Dlg &d) {
                     EXPECT_TRUE(
                         WithModal<CChangeIconDlg>([&] { Click(d, "changeIcon"); },
                                                   [](CChangeIconDlg &icons) {
                                                       // Row 3 is made current and OK is pressed, which
                                                       // takes the fourth library icon.
                                                       Child<QListWidget>(icons, "icons")->setCurrentRow(3);
                                                       Ok(icons);
                                                   }));
                 },
                 [](const StoredType &t) { EXPECT_EQ(t.small, LibraryIcon()); },
                 [](Dlg &d) { EXPECT_EQ(d.GetSmallIcon(), LibraryIcon()); }});
    s.push_back({"reminder 2 hours",
                 0,
                 {},
                 [](Dlg &d) { TypeInCombo(d, "reminderLead", QStringLiteral("2 hours")); },
                 [](const StoredType &t) { EXPECT_EQ(t.type.GetReminderLead(), CDateSpan(0, 2, 0, 0)); },
                 [](Dlg &d) {
                     CDateSpan span;
                     // The reopened combo is read through the editors' own duration parser, so the
                     // text shown must parse to the stored span of 2 hours.
                     EXPECT_TRUE(CEditorFields::GetDuration(Child<QComboBox>(d, "reminderLead"), span));
                     EXPECT_EQ(span, CDateSpan(0, 2, 0, 0));
                 }});
    for (const auto &[box, flag] : {std::pair<const char *, std::uint32_t>{"noWindowAfter", 0x04},
                                    {"synchronise", 0x20},
                                    {"busyDays", 0x80}}) {
        // Each box is set opposite to how the type opens; for example, if type 1 already has 0x20,
        // synchronise is unticked and stored off. The lambdas copy box, flag and on because the
        // loop's variables are gone by the time they run.
        const bool on = !(flags & flag);
        s.push_back({box,
                     0,
                     {},
                     [box, on](Dlg &d) { Tick(d, box, on); },
                     [flag, on](const StoredType &t) { EXPECT_EQ(t.type.HasFlag(flag), on); },
                     [box, on](Dlg &d) { EXPECT_EQ(Checked(d, box), on); }});
    }
    // Choosing a colour or a font turns their own colours or font on.
    s.push_back({"text colour",
                 0,
                 {},
                 [](Dlg &d) {
                     // Own colours are ticked and then the colour button is clicked, both in one
                     // comma expression inside the opener. QColor(0x30, 0x20, 0x10) is then stored
                     // as 0x00102030, with red in the low byte.
                     EXPECT_TRUE(
                         WithModal<QColorDialog>([&] { Tick(d, "ownColors", true), Click(d, "textColor"); },
                                                 [](QColorDialog &colours) {
                                                     colours.setCurrentColor(QColor(0x30, 0x20, 0x10));
                                                     colours.accept();
                                                 }));
                 },
                 [](const StoredType &t) {
                     EXPECT_TRUE(t.type.HasFlag(CItemType::kFlagOwnColors));
                     EXPECT_EQ(t.type.GetTextColor(), 0x00102030u);
                 },
                 [](Dlg &d) { EXPECT_TRUE(Checked(d, "ownColors")); }});
    s.push_back({"background colour",
                 0,
                 {},
                 [](Dlg &d) {
                     // Here the own-colours box is ticked before the opener runs. QColor(0xE0,
                     // 0xD0, 0xC0) is stored as 0x00C0D0E0.
                     Tick(d, "ownColors", true);
                     EXPECT_TRUE(WithModal<QColorDialog>([&] { Click(d, "backColor"); },
                                                         [](QColorDialog &colours) {
                                                             colours.setCurrentColor(
                                                                 QColor(0xE0, 0xD0, 0xC0));
                                                             colours.accept();
                                                         }));
                 },
                 [](const StoredType &t) {
                     EXPECT_TRUE(t.type.HasFlag(CItemType::kFlagOwnColors));
                     EXPECT_EQ(t.type.GetFillColor(), 0x00C0D0E0u);
                 },
                 [](Dlg &d) { EXPECT_TRUE(Checked(d, "ownColors")); }});
    s.push_back({"font",
                 0,
                 {},
                 [](Dlg &d) {
                     Tick(d, "ownFont", true);
                     EXPECT_TRUE(WithModal<QFontDialog>([&] { Click(d, "changeFont"); },
                                                        [](QFontDialog &fonts) {
                                                            // This starts from the font the dialog opens on and
                                                            // changes only its size, to 15 points.
                                                            QFont font = fonts.currentFont();
                                                            font.setPointSize(15);
                                                            fonts.setCurrentFont(font);
                                                            fonts.accept();
                                                        }));
                 },
                 [](const StoredType &t) {
                     EXPECT_TRUE(t.type.HasFlag(CItemType::kFlagOwnFont));
                     // The file holds a height rather than points. FontSampleText turns it back
                     // into points at the stored dpi before "15 pt." is looked for.
                     EXPECT_TRUE(CItemTypeEditor::FontSampleText(t.type.GetFont(), t.dpi)
                                     .contains(QStringLiteral("(15 pt.)")));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "ownFont"));
                     EXPECT_TRUE(d.SampleText().contains(QStringLiteral("(15 pt.)")))
                         << d.SampleText().toStdString();
                 }});
    return s;
}

} // namespace item_type_sequence
