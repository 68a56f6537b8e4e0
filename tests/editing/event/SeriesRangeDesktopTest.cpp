// The end of a series moved before an occurrence the person changed, in the real program on a
// desktop: the changed occurrence opened from the Month view, "Modify the series", Recurrence...,
// "Ends on:" a date before it, OK. The program asks before the change is lost; No leaves the
// Recurrence dialog up with the date typed and, cancelled, the editor with what was typed in it
// and the file as it was; Yes, then OK in the editor, drops the changed occurrence.
#include "shell/app/DesktopProgramFixture.h"

#include "common/desktop/FieldTyping.h"
#include "core/items/ItemTestUtil.h"
#include "editing/base/EditorFields.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QMessageBox>
#include <QTextEdit>

namespace {

using DP = DesktopPerson;
using FT = FieldTyping;

const QString kSeries = QStringLiteral("Team review");
const QString kChanged = QStringLiteral("Team review with the board");
const QString kNotes = QStringLiteral("Bring the figures");

class SeriesRangeDesktopTest : public DesktopProgramFixture
{
  protected:
    // Every other Tuesday 10:00-11:00 from 5 January 2027, without an end; its occurrence of
    // 16 February has its own subject and starts at 14:00.
    std::uint32_t StoreSeries()
    {
        CEventItem e = MakeSeries(At(2027, 1, 5, 10, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Tuesday,
                                  2);
        e.SetSubject(kSeries);
        CRecurrenceException *x = e.GetException(At(2027, 2, 16, 10, 0), true);
        x->SetSubject(true, kChanged);
        x->newStart = At(2027, 2, 16, 14, 0);
        EXPECT_EQ(Doc().StoreEvent(e, true), S_OK);
        return e.GetRecordId();
    }
    CEventItem Stored(std::uint32_t id) const
    {
        CEventItem e(id);
        EXPECT_EQ(Doc().LoadEvent(e), S_OK);
        return e;
    }
    static QWidget *Named(QWidget &window, const char *name)
    {
        QWidget *w = window.findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // "Ends on:" clicked and the date typed over the end date field, as a person sets it.
    static void EndOn9February(QWidget &recurrence)
    {
        DP::ClickChoice(qobject_cast<QAbstractButton *>(Named(recurrence, "endsOn")));
        FT::Retype(Named(recurrence, "endDate"), QStringLiteral("9 Feb 2027"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(CEditorFields::GetDate(Named(recurrence, "endDate")), At(2027, 2, 9));
    }
};

TEST_F(SeriesRangeDesktopTest, AnEndBeforeAChangedOccurrenceAsksBeforeItIsLost)
{
    SetClock(At(2027, 1, 4, 8, 0));
    StartProgram(true);
    const std::uint32_t id = StoreSeries();
    ShowView(ShellCmd::ViewMonth, At(2027, 2, 16));
    const QPoint at = EntryPoint(kChanged);
    ASSERT_GE(at.x(), 0) << "the changed occurrence is not in the Month view";

    const QString question = QStringLiteral("1 changed or moved occurrence falls outside the new range of the "
                                            "recurrence and will be lost.\nDo you want to continue?");
    const auto asItWas = [&] {
        const CEventItem e = Stored(id);
        EXPECT_EQ(e.GetExceptionCount(), 1) << "the file as it was";
        EXPECT_FALSE(e.GetRecurrenceFlags() & Recur::HasEndDate);
    };
    QStringList asked;
    int recurrenceRuns = 0;
    const int seen = DP::WhenModalNested(
        [&] { DP::Click(ViewWindow(), at, 1, true); },
        [&](QWidget &w) {
            if (qobject_cast<QMessageBox *>(&w)) {
                asked << DP::TextOf(w);
                asItWas();
                // No the first time, Yes the second.
                EXPECT_TRUE(DP::Press(w, asked.size() == 1 ? QStringLiteral("No") : QStringLiteral("Yes")));
                return true;
            }
            if (w.inherits("CRecurrencePromptDlg")) {
                DP::Pick(w, QStringLiteral("Modify the series."));
                EXPECT_TRUE(DP::Press(w, QStringLiteral("OK")));
                return true;
            }
            if (w.inherits("CEventRecurrenceDlg")) {
                const qsizetype before = asked.size();
                EndOn9February(w);
                DP::Pick(w, QStringLiteral("OK"));
                EXPECT_TRUE(WaitUntil([&] { return asked.size() > before; })) << "nothing was asked";
                if (asked.size() == 1) {
                    // No: still up, with the date as typed.
                    DP::Settle(200);
                    EXPECT_TRUE(w.isVisible());
                    EXPECT_EQ(CEditorFields::GetDate(Named(w, "endDate")), At(2027, 2, 9));
                    auto *endsOn = qobject_cast<QAbstractButton *>(Named(w, "endsOn"));
                    EXPECT_TRUE(endsOn && endsOn->isChecked());
                    EXPECT_TRUE(DP::Press(w, QStringLiteral("Cancel")));
                } else {
                    EXPECT_TRUE(WaitUntil([&] { return !w.isVisible(); }));
                }
                ++recurrenceRuns;
                return true;
            }
            if (w.inherits("CEditEventDlg")) {
                DP::Click(Named(w, "notes"));
                DP::Type(kNotes);
                DP::Pick(w, QStringLiteral("Recurrence..."));
                EXPECT_TRUE(WaitUntil([&] { return recurrenceRuns == 1; }));
                // No, then Cancel: the editor is still up with what was typed in it.
                EXPECT_TRUE(w.isVisible());
                auto *notes = qobject_cast<QTextEdit *>(Named(w, "notes"));
                EXPECT_TRUE(notes && notes->toPlainText().startsWith(kNotes));
                asItWas();
                DP::Pick(w, QStringLiteral("Recurrence..."));
                EXPECT_TRUE(WaitUntil([&] { return recurrenceRuns == 2; }));
                asItWas();
                EXPECT_TRUE(DP::Press(w, QStringLiteral("OK")));
                return false;
            }
            ADD_FAILURE() << "came up: " << DP::TextOf(w).toStdString();
            return false;
        });
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(asked.join(QStringLiteral(" | ")).toStdString(),
              (question + QStringLiteral(" | ") + question).toStdString());

    const CEventItem e = Stored(id);
    EXPECT_EQ(e.GetExceptionCount(), 0) << "the changed occurrence went on Yes";
    EXPECT_TRUE(e.GetRecurrenceFlags() & Recur::HasEndDate);
    EXPECT_EQ(e.GetPatternEnd().DatePart(), At(2027, 2, 9));
    EXPECT_TRUE(e.GetNotes().startsWith(kNotes));
    Window()->RefreshViews(true, true);
    DP::Settle(200);
    EXPECT_LT(EntryPoint(kChanged).x(), 0) << "the view still shows it";
}

} // namespace
