// The item type editor: its name checks and flag rule, a type edited in the window surviving a
// reopen of the data file (name, flags, colours, the 60-byte font, sound and an icon read from an
// ".ico" file), the Change Icon dialog, the item-type field, and renders.
#include "core/document/DocumentTestSupport.h"

#include "../DialogRenders.h"
#include "../DialogTyping.h"
#include "common/ModalDialog.h"
#include "common/TempProfile.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "editing/base/EditingStrings.h"
#include "editing/types/ChangeIconDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "editing/types/ItemTypeEdit.h"
#include "fuzz/IconFileFuzzInput.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using namespace document_test;

// The editor's index says which entry of the name list is its own. With index 1 it may keep
// "Meeting" in any case, while index -1, as for a type being added, leaves every listed name
// taken. Names are compared without case and without surrounding spaces, and a blank name is
// missing rather than taken. CheckName returns 0 when it accepts a name.
TEST(ItemTypeEditorRules, NameChecks)
{
    const QStringList names = {QStringLiteral("Birthday"), QStringLiteral("Meeting")};
    CItemTypeEditor editor(names, CItemType(QStringLiteral("Meeting")), 1);
    EXPECT_EQ(editor.CheckName(QStringLiteral("   ")), EditText::TypeNameMissing);
    EXPECT_EQ(editor.CheckName(QStringLiteral(" birthDAY ")), EditText::TypeNameTaken);
    EXPECT_EQ(editor.CheckName(QStringLiteral("MEETING")), 0) << "its own name, case aside";
    CItemTypeEditor added(names, CItemType(), -1);
    EXPECT_EQ(added.CheckName(QStringLiteral("meeting")), EditText::TypeNameTaken);
    EXPECT_EQ(added.CheckName(QStringLiteral("Call")), 0);
}

// Going by the two calls, RebuildFlags keeps only 0x08, 0x10 and 0x100 of the old flags and sets
// 0x01, 0x02, 0x04, 0x20 and 0x80 from the checks, in their declared order. In the first call,
// 0x3FF keeps 0x118 and gains 0x02 for ownFont and 0x80 for busyDays, giving 0x19A. In the second,
// 0 keeps nothing and the first, third and fourth checks give 0x25.
TEST(ItemTypeEditorRules, FlagsAreRebuiltFromTheChecksKeepingTheirOwn)
{
    ItemTypeChecks checks;
    checks.ownFont = true;
    checks.busyDays = true;
    // 0x08, 0x10 and 0x100 stay; 0x40, 0x200 and the unchecked ones go.
    EXPECT_EQ(CItemTypeEditor::RebuildFlags(0x1FF | 0x200, checks), 0x08u | 0x10 | 0x100 | 0x02 | 0x80);
    EXPECT_EQ(CItemTypeEditor::RebuildFlags(0, ItemTypeChecks{true, false, true, true, false}),
              0x01u | 0x04 | 0x20);
}

TEST(ItemTypeEditorRules, CustomColoursNeedExactlySixtyFourBytes)
{
    // TempProfile gives this test a settings profile of its own. With nothing saved, every custom
    // colour reads as white. A save followed by a load gives every entry back. The 60-byte value
    // written straight under Common/CCS is refused as a whole, so entry 0 reads as white again.
    TempProfile profile;
    EXPECT_EQ(CItemTypeEditor::LoadCustomColors()[5], 0xFFFFFFu);
    CItemTypeEditor::CustomColors colors;
    colors.fill(0x102030);
    colors[15] = 0xABCDEF;
    ASSERT_TRUE(CItemTypeEditor::SaveCustomColors(colors));
    EXPECT_EQ(CItemTypeEditor::LoadCustomColors(), colors);
    WriteProfileBinary(QStringLiteral("Common"), QStringLiteral("CCS"), QByteArray(60, '\x11'));
    EXPECT_EQ(CItemTypeEditor::LoadCustomColors()[0], 0xFFFFFFu);
}

// Each test gets a freshly created and opened calendar document from DocumentFixture, plus a
// temporary folder for the icon and text files it writes.
class ItemTypeEditorTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        ASSERT_TRUE(m_files.isValid());
    }
    // The QFile closes when it leaves scope on return, so the bytes are on disk before the caller
    // uses the path. A failed open only marks the test failed, and the path is still returned.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Names come in the list's order, so position i holds the name of type i. The editor needs
    // this to tell its own name, at its index, from the others.
    QStringList Names()
    {
        QStringList names;
        for (int i = 0; i < m_doc.GetItemTypes().GetTypeCount(); ++i)
            names << m_doc.GetItemTypes().GetType(i)->GetName();
        return names;
    }
    // The editor on the second type as given, shown, with `act` in it.
    void InEditor(const CItemType &type, const std::function<void(CEditItemTypeDlg &)> &act)
    {
        // The icons are always those of type 1, whatever type is passed, which matches the index 1
        // the editor is built with.
        ImagePixels large, small;
        ASSERT_TRUE(m_doc.GetItemTypes().GetTypeIcons(1, large, small));
        CEditItemTypeDlg dialog(Names(), type, 1, small, large);
        dialog.show();
        act(dialog);
    }
    template <typename T> static T *Child(QWidget &dialog, const char *name)
    {
        // A missing child fails the test and names the object, and null is returned.
        T *w = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Press(QDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox *>()->button(which)->click();
    }
    // The colour dialog of the editor's text colour: `act` in it.
    static bool InColourDialog(CEditItemTypeDlg &editor, const std::function<void(QColorDialog &)> &act)
    {
        // The colour dialog is expected to open modally from the textColor button. Whatever
        // WithModal returns is passed on for the caller to check.
        return WithModal<QColorDialog>([&] { Child<QPushButton>(editor, "textColor")->click(); }, act);
    }
    QTemporaryDir m_files;
};

TEST_F(ItemTypeEditorTest, AnEditedTypeSurvivesAReopen)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GT(types.GetTypeCount(), 1);
    const int index = 0;
    ImagePixels large, small;
    ASSERT_TRUE(types.GetTypeIcons(index, large, small));
    CEditItemTypeDlg dialog(Names(), *types.GetType(index), index, small, large);
    // The icon file is written with two images. TakeIcon reads image 0 of it into the editor's
    // small and large icons.
    const QString ico = WriteFile(QStringLiteral("star.ico"), IconFileFuzz::IconFile({{16, 8}, {32, 8}}));
    ASSERT_TRUE(dialog.TakeIcon(ico, 0));
    // The padded name is trimmed on OK, which is why the reopened file is searched for "Garden".
    dialog.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("  Garden  "));
    // Colours are held as 0x00BBGGRR, so 0x00102030 is red 0x30, green 0x20 and blue 0x10. The
    // sequence settings show the same layout: choosing QColor(0x30, 0x20, 0x10) stores 0x00102030.
    dialog.TakeTextColor(0x00102030);
    dialog.TakeBackColor(0x00C0D0E0);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(14);
    font.setBold(true);
    font.setItalic(true);
    dialog.TakeFont(font);
    CReminderSound sound;
    sound.SetMode(CReminderSound::SoundFile);
    sound.SetPath(QStringLiteral("/nowhere/bell.wav"));
    dialog.Editor().Type().SetSound(sound);
    // accept runs the editor's checks before closing, and the result check that follows shows they
    // passed.
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    // The edit goes through copies of the whole list and its two image lists. The copies are
    // replaced at the same index and set back, and then SaveItemTypes writes them to the file. The
    // list itself is never changed in place.
    ItemTypeArray copies;
    CImageList largeList, smallList;
    ASSERT_TRUE(types.CopyTypes(copies, largeList, smallList));
    *copies[std::size_t(index)] = dialog.GetItemType();
    ASSERT_TRUE(largeList.Replace(index, dialog.GetLargeIcon()));
    ASSERT_TRUE(smallList.Replace(index, dialog.GetSmallIcon()));
    ASSERT_TRUE(types.SetTypes(copies, largeList, smallList));
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    // This is taken before the reopen, so the font read back can be compared as a whole with what
    // the editor stored.
    const LogFont storedFont = dialog.GetItemType().GetFont();

    // Closing and reopening the file makes every value checked below come from the file rather
    // than from memory.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    const int found = m_doc.GetItemTypes().FindType(QStringLiteral("Garden"));
    ASSERT_GE(found, 0);
    const CItemType &t = *m_doc.GetItemTypes().GetType(found);
    EXPECT_TRUE(t.HasFlag(CItemType::kFlagOwnColors));
    EXPECT_TRUE(t.HasFlag(CItemType::kFlagOwnFont));
    EXPECT_EQ(t.GetTextColor(), 0x00102030u);
    EXPECT_EQ(t.GetFillColor(), 0x00C0D0E0u);
    EXPECT_EQ(t.GetFont(), storedFont);
    EXPECT_EQ(t.GetFont().FaceName(), QStringLiteral("DejaVu Serif"));
    // A weight of 700 is bold on the LOGFONT scale.
    EXPECT_EQ(t.GetFont().weight, 700);
    EXPECT_EQ(t.GetFont().italic, 1);
    EXPECT_EQ(t.GetSound().GetPath(), QStringLiteral("/nowhere/bell.wav"));
    ASSERT_TRUE(m_doc.GetItemTypes().GetTypeIcons(found, large, small));
    EXPECT_EQ(small, dialog.GetSmallIcon());
    EXPECT_EQ(large, dialog.GetLargeIcon());
    // The small icon is 16 pixels wide, so index 1 * 16 + 1 is the pixel at row 1, column 1.
    EXPECT_EQ(small[1 * 16 + 1], 0xFFC03020u) << "the diagonal of the icon file";
}

TEST_F(ItemTypeEditorTest, OkRefusesATakenNameAndABrokenIconChangesNothing)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ImagePixels large, small;
    types.GetTypeIcons(0, large, small);
    CEditItemTypeDlg dialog(Names(), *types.GetType(0), 0, small, large);
    // The upper-cased name of type 1 counts as taken for type 0 because case is ignored. OK then
    // leaves the editor open and shows the message.
    dialog.findChild<QLineEdit *>(QStringLiteral("name"))->setText(Names().at(1).toUpper());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::TypeNameTaken));

    QByteArray lying = IconFileFuzz::IconFile({{16, 8}, {32, 8}});
    lying[4] = char(0x40); // claims 64 images
    // All three bad files are refused: the header claiming more images than it holds, the same
    // file cut to 30 bytes, and a two-byte file starting "MZ". The small icon still matches the
    // one the editor opened with.
    EXPECT_FALSE(dialog.TakeIcon(WriteFile(QStringLiteral("lying.ico"), lying), 0));
    EXPECT_FALSE(dialog.TakeIcon(WriteFile(QStringLiteral("short.ico"), lying.left(30)), 0));
    EXPECT_FALSE(dialog.TakeIcon(WriteFile(QStringLiteral("tool.dll"), QByteArray("MZ")), 0));
    EXPECT_EQ(dialog.GetSmallIcon(), small);
}

TEST_F(ItemTypeEditorTest, ChangeIconDialog)
{
    CChangeIconDlg dialog;
    // The icon count is kept so the test can show that a failed browse leaves the list as it was.
    EXPECT_EQ(dialog.GetIndex(), -1);
    EXPECT_GE(dialog.IconCount(), 20) << "the program's icon library";
    const int count = dialog.IconCount();

    const QString notIcons = WriteFile(QStringLiteral("notes.txt"), QByteArray("not an icon"));
    // A file without icons leaves the list alone, and the message names the path with native
    // separators.
    dialog.TakeBrowsedFile(notIcons);
    EXPECT_EQ(m_messages.LastText(),
              QStringLiteral("The file %1 contains no icons.").arg(QDir::toNativeSeparators(notIcons)));
    EXPECT_EQ(dialog.IconCount(), count) << "the list stays";

    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("icons"));
    // With no row current, OK beeps once and the dialog stays open.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    dialog.accept();
    EXPECT_EQ(m_messages.beeps, 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A double-click on a row accepts at once. GetPath still names the library, so icon 3 of that
    // file must load.
    list->setCurrentRow(3);
    emit list->itemDoubleClicked(list->item(3));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetIndex(), 3);
    ImagePixels small, large;
    EXPECT_TRUE(LoadIconFromFile(dialog.GetPath(), 3, small, large));

    CChangeIconDlg browsed;
    // Browsing to an icon file replaces the list with that file's single icon and makes that file
    // the path.
    browsed.TakeBrowsedFile(WriteFile(QStringLiteral("own.ico"), IconFileFuzz::Seed()));
    EXPECT_EQ(browsed.IconCount(), 1);
    EXPECT_EQ(browsed.GetPath(), m_files.filePath(QStringLiteral("own.ico")));
}

TEST_F(ItemTypeEditorTest, Renders)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ImagePixels large, small;
    types.GetTypeIcons(1, large, small);
    CItemType type = *types.GetType(1);
    // The own-colours flag is set so the rendered editor and field draw these colours.
    type.SetFlags(type.GetFlags() | CItemType::kFlagOwnColors);
    type.SetTextColor(0x00400000);
    type.SetFillColor(0x00A0E0FF);
    CEditItemTypeDlg dialog(Names(), type, 1, small, large);
    RenderDialog(dialog, "item_type_editor");

    CChangeIconDlg icons;
    RenderDialog(icons, "change_icon");

    // The field looks types up through the catalog. It points at this document's list here and is
    // cleared at the end, before the list goes away.
    SetItemTypeCatalog(&types);
    CItemTypeEdit field;
    field.resize(220, 22);
    const int colored = types.FindType(type.GetName());
    ASSERT_GE(colored, 0);
    // The coloured copy is stored into the list at its own index, so the field finds the own
    // colours when it looks the name up.
    ItemTypeArray copies;
    CImageList l, s;
    types.CopyTypes(copies, l, s);
    *copies[std::size_t(colored)] = type;
    types.SetTypes(copies, l, s);
    field.SetItemType(type.GetName());
    // With own colours the field paints a gradient, and its back colour is the type's fill colour.
    EXPECT_TRUE(field.UsesGradient());
    EXPECT_EQ(field.GetBackColor(), 0x00A0E0FFu);
    RenderDialog(field, "item_type_field");
    field.SetGradient(false);
    EXPECT_FALSE(field.UsesGradient()) << "a screen of 256 colours paints flat";
    // An unknown name leaves no type chosen, so the index is -1.
    field.SetItemType(QStringLiteral("No such type"));
    EXPECT_EQ(field.GetTypeIndex(), -1);
    SetItemTypeCatalog(nullptr);
}

TEST_F(ItemTypeEditorTest, TheOwnFontTickedAloneIsTheStandardFontAtItsSize)
{
    // A type that never had a font of its own, and one a box ticked alone left with the flag
    // but no size.
    CItemType plain = *m_doc.GetItemTypes().GetType(1);
    plain.SetFlags(plain.GetFlags() & ~CItemType::kFlagOwnFont);
    plain.SetFont(LogFont());
    CItemType flagged = plain;
    flagged.SetFlags(flagged.GetFlags() | CItemType::kFlagOwnFont);
    for (const CItemType *type : {&plain, &flagged}) {
        SCOPED_TRACE(type == &plain ? "never had a font" : "flagged without a size");
        InEditor(*type, [&](CEditItemTypeDlg &dialog) {
            const int standard = dialog.font().pointSize();
            // The dpi falls back to 96 when the widget reports none; the stored height is checked
            // against this value.
            const int dpi = dialog.logicalDpiY() > 0 ? dialog.logicalDpiY() : 96;
            auto *own = Child<QCheckBox>(dialog, "ownFont");
            // The box is clicked only when it is unticked, because the flagged type may open with
            // it ticked and a second click would untick it.
            if (!own->isChecked())
                own->click();
            auto *sample = Child<QLabel>(dialog, "sample");
            EXPECT_EQ(sample->font().pointSize(), standard);
            EXPECT_TRUE(sample->text().endsWith(QStringLiteral("(%1 pt.)").arg(standard)))
                << sample->text().toStdString();
            // Change font... opens at that size.
            int opened = 0;
            EXPECT_TRUE(WithModal<QFontDialog>(
                [&] { Child<QPushButton>(dialog, "changeFont")->click(); },
                [&](QFontDialog &fonts) { opened = fonts.currentFont().pointSize(); }));
            EXPECT_EQ(opened, standard);
            Press(dialog, QDialogButtonBox::Ok);
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
            const LogFont stored = dialog.GetItemType().GetFont();
            EXPECT_TRUE(dialog.GetItemType().HasFlag(CItemType::kFlagOwnFont));
            // The stored height is worked out from the standard point size at the screen's dpi,
            // and a face name is filled in, so the stored font is not left empty.
            EXPECT_EQ(stored.height, FontHeightFromPoints(standard, dpi));
            EXPECT_FALSE(stored.FaceName().isEmpty());
        });
    }
}

TEST_F(ItemTypeEditorTest, AFontSizeTheEditorDoesNotOfferIsSaidAndNotTaken)
{
    // 6 and 24 are the edges that are accepted; 5, 25 and 40 are refused with this message.
    const QString said = QStringLiteral("Size must be between 6 and 24 points.");
    const struct
    {
        int points;
        bool taken;
    } cases[] = {{5, false}, {6, true}, {24, true}, {25, false}, {40, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.points);
        // The shown messages are cleared each round so that LastText and the emptiness check
        // belong to this case alone.
        m_messages.shown.clear();
        InEditor(*m_doc.GetItemTypes().GetType(1), [&](CEditItemTypeDlg &dialog) {
            if (auto *own = Child<QCheckBox>(dialog, "ownFont"); own && !own->isChecked())
                own->click();
            const QString before = dialog.SampleText();
            bool stayed = false;
            EXPECT_TRUE(
                WithModal<QFontDialog>([&] { Child<QPushButton>(dialog, "changeFont")->click(); },
                                       [&](QFontDialog &fonts) {
                                           // The size box is found as the line edit carrying an
                                           // integer validator. If several carry one, the last one
                                           // found is used.
                                           QLineEdit *size = nullptr;
                                           for (QLineEdit *edit : fonts.findChildren<QLineEdit *>())
                                               if (qobject_cast<const QIntValidator *>(edit->validator()))
                                                   size = edit;
                                           ASSERT_NE(size, nullptr);
                                           TypeOver(size, QString::number(c.points));
                                           Press(fonts, QDialogButtonBox::Ok);
                                           // A refused size keeps the font dialog open, so its
                                           // visibility is read right after OK is pressed.
                                           stayed = fonts.isVisible();
                                       }));
            EXPECT_EQ(stayed, !c.taken);
            if (c.taken) {
                EXPECT_TRUE(m_messages.shown.isEmpty());
                EXPECT_TRUE(dialog.SampleText().endsWith(QStringLiteral("(%1 pt.)").arg(c.points)))
                    << dialog.SampleText().toStdString();
            } else {
                EXPECT_EQ(m_messages.LastText(), said);
                EXPECT_EQ(dialog.SampleText(), before) << "the font is as it was";
            }
        });
    }
}

TEST_F(ItemTypeEditorTest, CustomColoursReachTheSettingsOnlyWithBothOks)
{
    // A custom colour added in the colour dialog, that dialog and the editor each ended with
    // OK or Cancel: only OK of both keeps it.
    const QColor added(0x12, 0x34, 0x56);
    const struct
    {
        bool colourOk, editorOk, kept;
    } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("colour dialog %1, editor %2")
                         .arg(c.colourOk ? "OK" : "Cancel", c.editorOk ? "OK" : "Cancel")
                         .toStdString());
        // Writing an empty value clears the stored colours. An empty value is not 64 bytes, so
        // every entry loads as white.
        WriteProfileBinary(QStringLiteral("Common"), QStringLiteral("CCS"), QByteArray());
        InEditor(*m_doc.GetItemTypes().GetType(1), [&](CEditItemTypeDlg &dialog) {
            EXPECT_TRUE(InColourDialog(dialog, [&](QColorDialog &colours) {
                colours.setCurrentColor(added);
                // Clicking the button whose text contains "Custom" adds the current colour to
                // custom slot 0. QColorDialog keeps that slot for the whole program, not per
                // dialog.
                for (QPushButton *button : colours.findChildren<QPushButton *>())
                    if (button->text().contains(QStringLiteral("Custom")))
                        button->click();
                EXPECT_EQ(QColorDialog::customColor(0), added);
                Press(colours, c.colourOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            }));
            // Across the three cases, the colour reaches the settings only when both dialogs end
            // with OK.
            Press(dialog, c.editorOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        // The stored value has red in the low byte, so QColor(0x12, 0x34, 0x56) becomes 0x563412.
        EXPECT_EQ(CItemTypeEditor::LoadCustomColors()[0], c.kept ? 0x563412u : 0xFFFFFFu);
        // The next colour dialog offers what the settings keep.
        InEditor(*m_doc.GetItemTypes().GetType(1), [&](CEditItemTypeDlg &dialog) {
            EXPECT_TRUE(InColourDialog(dialog, [&](QColorDialog &) {
                // Custom colours are shared by every QColorDialog, so this shows the editor loads
                // slot 0 from the settings when it opens the dialog, replacing the colour added
                // above.
                EXPECT_EQ(QColorDialog::customColor(0), c.kept ? added : QColor(Qt::white));
            }));
        });
    }
}

} // namespace
