// The occurrence-or-series prompt: the texts for each kind and mode, the shortened subject and
// the default choice.
#include "editing/base/RecurrencePromptDlg.h"
#include "editing/base/RecurrencePromptText.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

// Compares the strings that CRecurrencePromptText::Make builds for each kind and mode with fixed
// texts, checks ShortenSubject at its 80-character limit with one-unit and two-unit characters,
// and runs the dialog through exec with a queued accept to read its default choice. The text tests
// build no widget; only the last test shows the dialog.
TEST(RecurrencePromptTest, TextsForEachKindAndMode)
{
    struct Case
    {
        // In the table, kind 1 gets the event wording and kind 2 the task wording; mode 1 gives
        // the delete texts and mode 0 the modify texts.
        int kind, mode;
        const char *caption, *occurrence, *series, *question;
    } cases[] = {
        {1, 1, "Confirm Delete", "Delete this &occurrence.", "Delete &all.",
         "\"Gym\" is a recurring event. Do you want to delete all occurrences of the event, or just this "
         "one?"},
        {1, 0, "Modify Recurring Event", "&Modify this occurrence.", "Modify the &series.",
         "\"Gym\" is a recurring event. Do you want to modify only this occurrence or the series?"},
        {2, 1, "Confirm Delete", "Delete this &occurrence.", "Delete &all.",
         "The task \"Gym\" is set to recur in the future. Do you want to delete all future occurrences of "
         "the "
         "task, or just this one?"},
        {2, 0, "Modify Recurring Event", "&Modify this occurrence.", "Modify the &series.",
         "\"Gym\" is a recurring task. Do you want to modify only this occurrence or the series?"},
    };
    for (const Case &c : cases) {
        const auto t = CRecurrencePromptText::Make(c.kind, c.mode, QStringLiteral("Gym"));
        EXPECT_EQ(t.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(t.occurrenceChoice, QString::fromUtf8(c.occurrence));
        EXPECT_EQ(t.seriesChoice, QString::fromUtf8(c.series));
        EXPECT_EQ(t.question, QString::fromUtf8(c.question));
    }
}

TEST(RecurrencePromptTest, SubjectCutAfterEightyCharacters)
{
    const QString eighty(80, QLatin1Char('a'));
    EXPECT_EQ(CRecurrencePromptText::ShortenSubject(eighty), eighty);
    // 81 characters: the first 80 are kept and three dots follow.
    EXPECT_EQ(CRecurrencePromptText::ShortenSubject(eighty + QLatin1Char('b')),
              eighty + QStringLiteral("..."));
    // A character outside the basic plane is one character, and is kept or cut whole.
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString faces = face.repeated(80);
    // 80 emoji are 160 UTF-16 units but only 80 characters, so nothing is cut.
    EXPECT_EQ(CRecurrencePromptText::ShortenSubject(faces), faces);
    EXPECT_EQ(CRecurrencePromptText::ShortenSubject(QString(79, QLatin1Char('a')) + face + face),
              QString(79, QLatin1Char('a')) + face + QStringLiteral("..."));
}

TEST(RecurrencePromptTest, OkWithoutTouchingTheChoicesMeansThisOccurrence)
{
    CRecurrencePromptDlg dialog(1, 1, QStringLiteral("Gym"));
    // The accept is queued on a zero timer so that it runs once exec has started its event loop.
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChoice(), 0);
}
