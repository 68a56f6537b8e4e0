// The Options dialog offscreen on a temporary data file and settings: its renders, the work
// week reaching the views, the item types reaching the file and the views, a hot key change,
// the Advanced tree, and a refused item-type store.
#include "shell/options/OptionsDlg.h"
#include "common/FakeMessagePort.h"
#include "common/ModalDialog.h"
#include "common/TempProfile.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/AppSettings.h"
#include "core/system/Profile.h"
#include "editing/base/SheetHostDlg.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/options/HotKeyCodec.h"
#include "shell/options/HotKeyEdit.h"
#include "shell/options/ItemTypeBlobs.h"
#include "shell/options/OptionsAdvancedPage.h"
#include "shell/options/OptionsColorsPage.h"
#include "shell/options/OptionsGeneralPage.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "shell/options/OptionsOtherPage.h"
#include "shell/options/OptionsTarget.h"
#include "shell/tray/HotKeySet.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/LabelStatic.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/controls/TreeOptionsCtrl.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "views/drawing/ItemTypeArtResources.h"
#include "views/month/MonthGridModel.h"
#include "views/year/YearGridModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window's side: counts the calls and, like the views' own refresh, rebuilds a month
// grid showing work days only and a year grid from the live week rules.
class RecordingTarget : public IOptionsTarget
{
  public:
    // Always true, so every call from the dialog reaches the counters below.
    bool HasWindow() const override { return true; }
    void RefreshPaneColors() override { ++paneColors; }
    void LayOutPanes() override { ++layOuts; }
    void RebuildToolBar() override { ++toolBars; }
    void RefreshViews() override
    {
        ++refreshes;
        month.SetVisibleWeekdays(true, false);
        // The first day and week rule are read when the refresh runs, so rules the dialog has just
        // applied show up in the year grid built around 15 Jan 2027.
        year.Fill(CDateTime(2027, 1, 15), GetFirstDayOfWeek(), GetWeekOfYearRule(), CDateTime(2027, 1, 15));
    }

    // The tests check these counts, so a missing call or an extra one fails.
    int paneColors = 0, layOuts = 0, toolBars = 0, refreshes = 0;
    CMonthGridModel month;
    CYearGridModel year;
};

// Logs each grab and release as "grab id keycode" or "release id keycode" and accepts every grab,
// so the order of calls can be compared as plain text.
class Grabber : public IHotKeyGrabber
{
  public:
    QStringList log;
    bool IsAvailable() const override { return true; }
    bool Grab(int id, const HotKeyCombo &c) override
    {
        log << QStringLiteral("grab %1 %2").arg(id).arg(c.keyCode);
        return true;
    }
    void Release(int id, const HotKeyCombo &c) override
    {
        log << QStringLiteral("release %1 %2").arg(id).arg(c.keyCode);
    }
};

// Passes reads and the format version through to the real file but fails every write with an error
// HRESULT, so a save of item types can be made to fail.
class RefusingStore : public IFixedObjectStore
{
  public:
    explicit RefusingStore(IFixedObjectStore &file) : m_file(file) {}
    HRESULT ReadFixedObject(int id, QByteArray &data) override { return m_file.ReadFixedObject(id, data); }
    HRESULT WriteFixedObject(int, const QByteArray &) override { return 0x80070070; }
    std::uint32_t GetFormatVersion() const override { return m_file.GetFormatVersion(); }

  private:
    IFixedObjectStore &m_file;
};

// Types into a time field as a person does, so that the field knows its text was edited.
void TypeTime(CTimeComboBox *field, const QString &text)
{
    // Selecting first makes the typed characters replace the field's text instead of adding to it.
    field->lineEdit()->selectAll();
    for (QChar c : text) {
        // Only the text is set, with no key code, so the field gets each character as typed input.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field->lineEdit(), &press);
    }
}

// Puts the images in a "renders" folder beside the test program, creating it on first use.
QString RenderPath(const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("renders"));
    return dir.filePath(QStringLiteral("renders/%1.png").arg(name));
}

class OptionsDlgTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The autostart folder is moved into the temporary profile, so the dialog's settings never
        // reach the real one.
        CFirstRunDefaults::SetAutostartFolder(m_profile.Folder() + QStringLiteral("/autostart"));
        RegisterItemTypeArt(); // the predefined types' icons
        const QString path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Personal Calendar", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
        // The "Family" filter names Birthday and Anniversary, so that deleting Birthday can later
        // be seen to remove it from the filter as well.
        CItemFilter filter;
        filter.SetName("Family");
        filter.SetItemTypeNames({"Birthday", "Anniversary"});
        ASSERT_TRUE(m_doc.GetItemTypes().AddFilter(filter));
        ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
        // Bit 0 is Sunday, as the later 0x0F for Sunday to Wednesday shows, so 0x3E sets bits 1 to
        // 5, Monday to Friday, which gives the 5 month columns seen at first.
        m_live.workDays = 0x3E;
        // First day 0 is Monday: 1 Jan 2027 is a Friday, so 4 blanks come before it in the year
        // panel.
        m_live.firstDayOfWeek = 0;
        m_live.weekOfYearRule = 0;
        ApplyCalendarRules(m_live);
        m_target = std::make_shared<RecordingTarget>();
        // Yes is the default answer, so delete confirmations go through unless a test changes it.
        m_messages.answer = MessageResult::Yes;
    }
    void TearDown() override
    {
        m_doc.CloseCalendarFile();
        CFirstRunDefaults::SetAutostartFolder(QString());
        // Reapplies the program defaults, so week rules set by one test do not reach the next.
        ApplyCalendarRules(ProgramSettings());
    }
    OptionsEnvironment Environment()
    {
        OptionsEnvironment env;
        env.document = &m_doc;
        env.live = &m_live;
        env.hotKeys = &m_hotKeys;
        env.target = m_target;
        env.programPath = QCoreApplication::applicationFilePath();
        // The colours the panes show now; the equal-colour test picks this same background to make
        // text and background match.
        env.livePaneBackground = 0xF0E8E0;
        env.livePaneText = 0x202020;
        // The editor is a stub that counts its runs and hands the request to the test's script;
        // with no script it returns false.
        env.editItemType = [this](QWidget *, ItemTypeEditRequest &request, const ItemTypeArray &) {
            ++m_editorRuns;
            return m_editorScript ? m_editorScript(request) : false;
        };
        env.editLocations = [this](QWidget *) { ++m_locationRuns; };
        return env;
    }
    // FileBlob is what the data file holds, and ListBlob is the in-memory list in the same form,
    // so if they are equal the two agree.
    QByteArray FileBlob() { return StoredItemTypesBlob(m_doc); }
    QByteArray ListBlob() { return ItemTypesBlob(m_doc.GetItemTypes()); }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    CCalendarDocument m_doc;
    AppSettings m_live;
    Grabber m_grabber;
    // The hot key set is built on the grabber, so each key it takes or gives back appears in the
    // log.
    CHotKeySet m_hotKeys{m_grabber};
    std::shared_ptr<RecordingTarget> m_target;
    int m_editorRuns = 0;
    int m_locationRuns = 0;
    std::function<bool(ItemTypeEditRequest &)> m_editorScript;
};

TEST_F(OptionsDlgTest, RendersEveryPage)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    const char *names[] = {"options-general", "options-itemtypes", "options-appearance", "options-other",
                           "options-advanced"};
    // The five names follow page order: General, item types, appearance, other and advanced.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(dialog.Sheet()->SetActivePage(i));
        QCoreApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(RenderPath(QString::fromLatin1(names[i]))));
        // The page's headings stand on the page's own ground, with no band of another grey
        // behind them: past the rule's end, the heading shows what the page shows above it.
        for (CLabelStatic *heading : dialog.Sheet()->GetPage(i)->findChildren<CLabelStatic *>()) {
            if (!heading->isVisible())
                continue;
            SCOPED_TRACE(heading->text().toStdString());
            // The point 2 pixels in from the heading's right edge on its first row is compared
            // with the point 3 pixels above it, which lies on the page itself.
            const QPoint inside = heading->mapTo(&dialog, QPoint(heading->width() - 2, 1));
            const QPoint above = heading->mapTo(&dialog, QPoint(heading->width() - 2, -3));
            EXPECT_EQ(image.pixelColor(inside).name().toStdString(), image.pixelColor(above).name().toStdString());
        }
    }
    // Everything fits: the buttons stand under the sheet, inside the dialog.
    EXPECT_LE(dialog.OkButton()->geometry().right(), dialog.width());
    EXPECT_GE(dialog.OkButton()->geometry().top(), dialog.Sheet()->geometry().bottom());
    EXPECT_LE(dialog.OkButton()->geometry().bottom(), dialog.height());
}

TEST_F(OptionsDlgTest, ButtonRowStandsRightToLeftUnderTheSheet)
{
    const auto row =
        CSheetHostDlg::LayOutButtons(QRect(0, 0, 400, 300), {QSize(80, 24), QSize(80, 24), QSize(90, 24)});
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], QRect(314, 300, 80, 24)); // right edge 6 inside the sheet's
    EXPECT_EQ(row[1], QRect(224, 300, 80, 24)); // 10 further left
    // Each button sits 10 left of the one before: 224 - 10 - 90 = 124.
    EXPECT_EQ(row[2], QRect(124, 300, 90, 24));
    // The dialog's client area is the sheet plus the button height and 8: 300 + 24 + 8 = 332.
    EXPECT_EQ(CSheetHostDlg::ClientSizeFor(QRect(0, 0, 400, 300), 24), QSize(400, 300 + 24 + 8));
}

TEST_F(OptionsDlgTest, WorkWeekAndFirstDayRedrawTheViewsWithNewColumnsAndWeekNumbers)
{
    // A baseline before the dialog: five work days, Monday first and the week of 1 Jan as week 1;
    // then the counter is reset so that only the dialog's refresh is counted.
    m_target->RefreshViews();
    EXPECT_EQ(m_target->month.GetColumns(), 5);
    EXPECT_EQ(m_target->year.GetPanel(0).leadingBlanks, 4); // 1 Jan 2027 is a Friday
    EXPECT_EQ(m_target->year.GetPanel(0).weekNumbers[0], 1);
    m_target->refreshes = 0;

    COptionsDlg dialog(Environment());
    dialog.show();
    COptionsGeneralPage &page = *dialog.GeneralPage();
    page.FirstDayCombo()->setCurrentIndex(6); // Sunday
    for (int box = 0; box < 7; ++box)
        page.DayBoxes()[std::size_t(box)]->setChecked(box < 4); // Sunday to Wednesday
    EXPECT_EQ(page.DayBoxes()[0]->text(), QLocale().dayName(7, QLocale::ShortFormat));
    page.WeekRuleCombo()->setCurrentIndex(2); // first full week
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 1);

    EXPECT_EQ(m_target->refreshes, 1);
    // At least once, because other changes on OK may ask for a layout too.
    EXPECT_GE(m_target->layOuts, 1);
    EXPECT_EQ(m_target->month.GetColumns(), 4);
    // With Sunday first, Friday 1 Jan has 5 blanks before it.
    EXPECT_EQ(m_target->year.GetPanel(0).leadingBlanks, 5);
    // With the first-full-week rule, the week of 27 Dec to 2 Jan is not full in 2027, so it keeps
    // week 52 of 2026 and the next week is week 1.
    EXPECT_EQ(m_target->year.GetPanel(0).weekNumbers[0], 52); // 27 Dec 2026 to 2 Jan 2027
    EXPECT_EQ(m_target->year.GetPanel(0).weekNumbers[1], 1);
    // Sunday to Wednesday are bits 0 to 3: 0x0F.
    EXPECT_EQ(GetProfileInt("Common", "WD", 0), 0x0F);
    EXPECT_EQ(GetProfileInt("Common", "FDOW", 0), 6);
    EXPECT_EQ(GetProfileInt("Common", "FWOY", 0), 2);
}

TEST_F(OptionsDlgTest, AnEndBeforeTheStartKeepsTheDialogOpen)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    COptionsGeneralPage &page = *dialog.GeneralPage();
    TypeTime(page.StartTime(), "9:00");
    TypeTime(page.EndTime(), "8:59");
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_messages.LastText(), "The end time you entered occurs before the start time.");
    // A refused OK writes none of the work times.
    EXPECT_FALSE(m_profile.Profile().HasValue("Common", "WTE"));
    TypeTime(page.EndTime(), "9:00");
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 1);
    // Once the end is no longer before the start, OK closes the dialog and the end time of 9:00 is
    // stored as 9 << 16.
    EXPECT_EQ(GetProfileInt("Common", "WTE", 0), 9 << 16);
}

TEST_F(OptionsDlgTest, ATimeThatDoesNotReadIsRefused)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    // Text that does not read as a time is refused before anything is checked against the other
    // field.
    TypeTime(dialog.GeneralPage()->StartTime(), "half past");
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(m_messages.LastText(), "Please specify a valid time.");
}

TEST_F(OptionsDlgTest, AHotKeyChangeReleasesTheOldKey)
{
    // 'T' is key code 84, which is the number the log shows when the old key is released.
    const std::uint16_t ctrlAltT = CHotKeyCodec::kControl | CHotKeyCodec::kAlt | 'T';
    ASSERT_TRUE(m_hotKeys.ChangeHotKey(HotKeyId::NewEvent, ctrlAltT));
    m_grabber.log.clear();
    COptionsDlg dialog(Environment());
    dialog.show();
    CHotKeyEdit *field = dialog.GeneralPage()->HotKeyEdits()[1];
    EXPECT_EQ(field->text(), "Ctrl+Alt+T");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, "e"); // no modifier: Ctrl+Alt added
    QApplication::sendEvent(field, &press);
    EXPECT_EQ(field->text(), "Ctrl+Alt+E");
    dialog.accept();
    // The old combination is released before the new one is grabbed, both under the same id; 'E'
    // is 69.
    EXPECT_EQ(m_grabber.log, QStringList({"release 127 84", "grab 127 69"}));
    EXPECT_EQ(GetProfileInt("Common", "HKNE", 0), CHotKeyCodec::kControl | CHotKeyCodec::kAlt | 'E');
}

// A key the desktop types with (a letter, a letter with Shift, a function key alone or with Shift)
// is never taken from every other program: Ctrl+Alt is added to it; a key with Ctrl or Alt is
// taken as pressed.
TEST_F(OptionsDlgTest, AKeyTypedAloneOrWithShiftGetsCtrlAlt)
{
    using C = CHotKeyCodec;
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t word;
    };
    const Case cases[] = {
        {Qt::Key_E, Qt::NoModifier, C::kControl | C::kAlt | 'E'},
        {Qt::Key_E, Qt::ShiftModifier, C::kShift | C::kControl | C::kAlt | 'E'},
        {Qt::Key_F5, Qt::NoModifier, C::kControl | C::kAlt | 0x74},
        {Qt::Key_F5, Qt::ShiftModifier, C::kShift | C::kControl | C::kAlt | 0x74},
        {Qt::Key_E, Qt::ControlModifier, C::kControl | 'E'},
        {Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier, C::kAlt | C::kShift | 'E'},
        {Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, C::kControl | C::kShift | 'E'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        // A new dialog for each case, so that the field starts from the stored key and not from
        // the key of the case before.
        COptionsDlg dialog(Environment());
        dialog.show();
        CHotKeyEdit *field = dialog.GeneralPage()->HotKeyEdits()[1];
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(field, &press);
        // The field's text must match the expected word as the codec writes it, so the display and
        // the stored value agree.
        EXPECT_EQ(field->text(), CHotKeyCodec::ToText(c.word));
        dialog.accept();
        EXPECT_EQ(GetProfileInt("Common", "HKNE", 0), c.word);
    }
}

TEST_F(OptionsDlgTest, ItemTypesCreatedEditedDeletedAndRestoredReachTheFileAndTheViews)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    ASSERT_TRUE(dialog.Sheet()->SetActivePage(1));
    COptionsItemTypesPage &page = *dialog.ItemTypesPage();
    // A fresh data file holds 11 item types.
    ASSERT_EQ(page.List()->count(), 11);

    m_editorScript = [](ItemTypeEditRequest &request) {
        // Index -1 marks a new type, and its large icon comes with 32 x 32 entries.
        EXPECT_EQ(request.index, -1);
        EXPECT_EQ(request.largeIcon.size(), 32u * 32u);
        request.type.SetName("Yoga class");
        request.type.SetFlags(request.type.GetFlags() | CItemType::kFlagOwnColors);
        request.type.SetFillColor(0x80FF80);
        return true;
    };
    page.CreateButton()->click();
    ASSERT_EQ(page.List()->count(), 12);
    EXPECT_EQ(page.List()->currentItem()->text(), "Yoga class");

    m_editorScript = [](ItemTypeEditRequest &request) {
        EXPECT_EQ(request.type.GetName(), "Yoga class");
        request.type.SetName("Yoga");
        return true;
    };
    page.EditButton()->click();
    EXPECT_EQ(page.List()->currentItem()->text(), "Yoga");

    page.List()->setCurrentRow(page.Model().FindPosition("Birthday"));
    // The count goes 11, then 12 after Create and 11 after deleting Birthday; deleting Meeting
    // leaves 10, Restore brings back 12, and deleting Birthday again gives the 11 checked below.
    page.DeleteButton()->click();
    EXPECT_TRUE(m_messages.LastText().startsWith("Are you sure you want to delete the item type?"));
    page.List()->setCurrentRow(page.Model().FindPosition("Meeting"));
    page.DeleteButton()->click();
    // Restore asks for an OK and not a Yes, so the answer is switched for that one click and then
    // set back.
    m_messages.answer = MessageResult::Ok;
    page.RestoreButton()->click(); // brings both back
    m_messages.answer = MessageResult::Yes;
    page.List()->setCurrentRow(page.Model().FindPosition("Birthday"));
    page.DeleteButton()->click();
    ASSERT_EQ(page.List()->count(), 11);
    QCoreApplication::processEvents();
    page.grab().save(RenderPath("options-itemtypes-edited"));

    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 1);
    // Two runs: one for Create and one for Edit, since delete and restore never open the editor.
    EXPECT_EQ(m_editorRuns, 2);
    EXPECT_EQ(FileBlob(), ListBlob());
    CItemTypeList &list = m_doc.GetItemTypes();
    EXPECT_GE(list.FindType("Yoga"), 0);
    EXPECT_GE(list.FindType("Meeting"), 0);
    EXPECT_EQ(list.FindType("Birthday"), -1);
    EXPECT_EQ(list.GetFilter(0)->GetItemTypeNames(), QStringList({"Anniversary"})); // gone from the filter
    // All the item-type changes lead to a single refresh, on OK.
    EXPECT_EQ(m_target->refreshes, 1);
}

// A double-click on a type edits it; one on the empty space below the types creates a new one.
TEST_F(OptionsDlgTest, ADoubleClickEditsTheTypeHitAndBelowTheTypesCreatesOne)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    ASSERT_TRUE(dialog.Sheet()->SetActivePage(1));
    COptionsItemTypesPage &page = *dialog.ItemTypesPage();
    // Each delete is confirmed by the default Yes; two types are kept so that there is a row to
    // hit and empty space below it.
    while (page.List()->count() > 2)
        page.DeleteButton()->click(); // room below the types
    QCoreApplication::processEvents();
    QListWidget *list = page.List();
    const QRect first = list->visualItemRect(list->item(0));
    // A point 20 pixels below the second row, checked to be still inside the list's viewport.
    const QPoint below(first.center().x(), list->visualItemRect(list->item(1)).bottom() + 20);
    ASSERT_LT(below.y(), list->viewport()->height());

    // -2 is a value the page never sends, so a double-click that never reaches the editor stays
    // visible.
    int requestedIndex = -2;
    m_editorScript = [&requestedIndex](ItemTypeEditRequest &request) {
        requestedIndex = request.index;
        // Returning false cancels the edit, so the list stays as it is between the two
        // double-clicks.
        return false;
    };
    // As the window system delivers a double-click: press, release, double-click, release.
    const auto doubleClick = [list](const QPoint &at) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    doubleClick(first.center());
    // The editor gets the type's slot in the model and not its row in the list.
    EXPECT_EQ(requestedIndex, page.Model().GetSlotAt(0));
    requestedIndex = -2;
    doubleClick(below);
    EXPECT_EQ(requestedIndex, -1); // a new type
    EXPECT_EQ(m_editorRuns, 2);
}

TEST_F(OptionsDlgTest, ARefusedItemTypeStoreKeepsTheDialogOpenAndTheFileAndListInAgreement)
{
    RefusingStore refusing(m_doc.GetDataFile());
    OptionsEnvironment env = Environment();
    env.itemTypeStore = &refusing;
    const QByteArray before = FileBlob();
    COptionsDlg dialog(std::move(env));
    dialog.show();
    COptionsItemTypesPage &page = *dialog.ItemTypesPage();
    page.List()->setCurrentRow(page.Model().FindPosition("Birthday"));
    // Deleting through OnDelete skips the button, and the default Yes still confirms it.
    page.OnDelete();
    // A General change as well, so the test also shows what happens to changes made outside the
    // item types.
    dialog.GeneralPage()->FirstDayCombo()->setCurrentIndex(6);
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(m_messages.LastText().isEmpty()); // the failure was reported
    // After the failed write, both the file and the in-memory list are still as before, so they do
    // not drift apart.
    EXPECT_EQ(FileBlob(), before);
    EXPECT_EQ(ListBlob(), before);
    // A failed OK refreshes nothing.
    EXPECT_EQ(m_target->refreshes, 0);

    // The General values went live before the store failed: Cancel still redraws the views.
    dialog.reject();
    // Cancel refreshes once, because the first day of 6 was already in effect.
    EXPECT_EQ(m_target->refreshes, 1);
    EXPECT_EQ(GetFirstDayOfWeek(), 6);
    EXPECT_EQ(ListBlob(), before);
}

TEST_F(OptionsDlgTest, WithoutAParentTheDialogRunsOnItsOwnAndGoesWhenClosed)
{
    // With no parent, the call shows a modeless dialog and returns 0 at once.
    EXPECT_EQ(ShowOptionsDialog(nullptr, true, Environment()), 0);
    QPointer<QDialog> dialog = CDialogEx::GetCurrentDialog();
    ASSERT_NE(qobject_cast<COptionsDlg *>(dialog.data()), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The dialog deletes itself once closed, which the QPointer shows by going null.
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(OptionsDlgTest, AdvancedTreeWritesItsFourteenValues)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    ASSERT_TRUE(dialog.Sheet()->SetActivePage(4));
    COptionsAdvancedPage &page = *dialog.AdvancedPage();
    // Five top-level groups hold the switches.
    EXPECT_EQ(page.Tree()->topLevelItemCount(), 5);
    page.Tree()->Activate(page.Item(5));                                        // "Select Notify option" off
    page.Tree()->Activate(page.Item(3));                                        // exit on close
    page.Tree()->Activate(page.Item(COptionsAdvancedModel::kSecondaryMonitor)); // one screen: refused
    dialog.accept();
    EXPECT_EQ(dialog.GetResult(), 1);
    // -1 is the fallback for a missing value, so every switch must have been written on OK.
    for (const auto &s : COptionsAdvancedModel::Switches())
        EXPECT_NE(GetProfileInt("Common", s.valueName, -1), -1) << s.valueName;
    EXPECT_EQ(GetProfileInt("Common", "NNF", -1), 1);
    EXPECT_EQ(GetProfileInt("Common", "MWMX", -1), 1);
    EXPECT_EQ(GetProfileInt("Common", "RWCM", -1), 0);
    EXPECT_EQ(m_live.exitOnClose, 1);
    EXPECT_EQ(m_live.newItemsWithoutReminder, 1);
    EXPECT_EQ(m_target->refreshes, 1);
}

TEST_F(OptionsDlgTest, EqualPaneColoursKeepTheAppearancePage)
{
    COptionsDlg dialog(Environment());
    dialog.show();
    ASSERT_TRUE(dialog.Sheet()->SetActivePage(2));
    COptionsColorsPage &page = *dialog.ColorsPage();
    // The chooser stub answers with the background's colour, so that the pane text is made the
    // same as its background.
    page.SetColorChooser([](QWidget *, COLORREF &colour, COptionsColorsModel::CustomColors &) {
        colour = 0xF0E8E0; // the background's colour
        return true;
    });
    page.CustomPanesBox()->click();
    page.PaneTextButton()->click();
    // While custom pane colours are on and the two are equal, the page refuses to be left.
    EXPECT_FALSE(dialog.Sheet()->SetActivePage(3));
    EXPECT_EQ(m_messages.LastText(), "Please select different colors for panes.");
    page.CustomPanesBox()->click(); // off again: the colours no longer matter
    EXPECT_TRUE(dialog.Sheet()->SetActivePage(3));
    dialog.OtherPage()->SetupButton()->click();
    EXPECT_EQ(m_locationRuns, 1);
    dialog.accept();
    // OK rebuilds the toolbar once.
    EXPECT_EQ(m_target->toolBars, 1);
    EXPECT_EQ(m_target->paneColors, 1); // "ICT" differs from what the panes showed
}

TEST_F(OptionsDlgTest, ACustomColourAddedInACancelledColourDialogIsNotKept)
{
    // As a COLORREF, red is the low byte, so this colour is stored as 0x563412.
    const QColor added(0x12, 0x34, 0x56);
    for (bool colourOk : {false, true}) {
        SCOPED_TRACE(colourOk ? "OK" : "Cancel");
        // The stored custom colours are cleared on each round, so the first slot starts out white.
        WriteProfileBinary(QStringLiteral("Common"), QStringLiteral("CCS"), QByteArray());
        COptionsDlg dialog(Environment());
        dialog.show();
        ASSERT_TRUE(dialog.Sheet()->SetActivePage(2));
        COptionsColorsPage &page = *dialog.ColorsPage();
        // Clicks the given standard button of the colour dialog, just as a person would.
        const auto press = [](QDialog &d, QDialogButtonBox::StandardButton which) {
            d.findChild<QDialogButtonBox *>()->button(which)->click();
        };
        // The overdue colour's dialog: a custom colour added, then OK or Cancel.
        EXPECT_TRUE(WithModal<QColorDialog>(
            [&] { page.OverdueButton()->click(); },
            [&](QColorDialog &colours) {
                colours.setCurrentColor(added);
                // The button labelled Custom adds the current colour to the dialog's custom
                // colours.
                for (QPushButton *button : colours.findChildren<QPushButton *>())
                    if (button->text().contains(QStringLiteral("Custom")))
                        button->click();
                press(colours, colourOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            }));
        // The completed colour's dialog offers the custom colours as they now are; a new colour
        // there changes the page, so that OK writes it.
        QColor offered;
        EXPECT_TRUE(WithModal<QColorDialog>([&] { page.CompletedButton()->click(); },
                                            [&](QColorDialog &colours) {
                                                offered = QColorDialog::customColor(0);
                                                colours.setCurrentColor(QColor(0x40, 0x40, 0x40));
                                                press(colours, QDialogButtonBox::Ok);
                                            }));
        // A cancelled dialog gives back the custom colours it was opened with, so the added colour
        // is offered only after OK.
        EXPECT_EQ(offered, colourOk ? added : QColor(Qt::white));
        dialog.accept();
        QByteArray stored;
        ASSERT_TRUE(GetProfileBinary(QStringLiteral("Common"), QStringLiteral("CCS"), stored));
        // 64 bytes: four per COLORREF, for sixteen custom colours.
        ASSERT_EQ(stored.size(), 64);
        EXPECT_EQ(COptionsColorsModel::DecodeCustomColors(stored)[0], colourOk ? 0x563412u : 0xFFFFFFu);
    }
}

// Return on a button that has the focus must press that button, not the sheet's default.
TEST(PropertySheetBaseTest, ReturnOnAFocusedButtonPressesThatButton)
{
    CPropertySheetBase sheet;
    auto *page = new CPropertyPage(QStringLiteral("Page"));
    auto *button = new QPushButton(QStringLiteral("Press"), page);
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    sheet.AddPage(page);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(presses, 1);
    // The event is marked handled, so it is not passed on to the sheet.
    EXPECT_TRUE(enter.isAccepted());
}

} // namespace
