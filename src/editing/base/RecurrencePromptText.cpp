// Texts of the occurrence-or-series prompt.
#include "editing/base/RecurrencePromptText.h"

#include "core/system/PrintfText.h"
#include "editing/base/EditingStrings.h"

// The loop advances at most kMaxSubject characters. A subject no longer than that is returned
// whole; a longer one is cut after that many characters, with "..." added. A high surrogate at the
// very end counts as one unit.
QString CRecurrencePromptText::ShortenSubject(const QString &subject)
{
    // Characters as a person counts them: a pair of UTF-16 halves is one and is never split.
    qsizetype end = 0;
    for (int count = 0; end < subject.size() && count < kMaxSubject; ++count)
        end += subject.at(end).isHighSurrogate() && end + 1 < subject.size() ? 2 : 1;
    if (end >= subject.size())
        return subject;
    return subject.left(end) + QStringLiteral("...");
}

CRecurrencePromptText CRecurrencePromptText::Make(int kind, int mode, const QString &subject)
{
    // Any mode other than Delete gives the modify texts.
    const bool remove = mode == Delete;
    // Any kind other than 2 gives the event question.
    const bool task = kind == 2;
    CRecurrencePromptText t;
    t.caption = EditingText(remove ? EditText::ConfirmDeleteCaption : EditText::ModifyRecurringCaption);
    t.occurrenceChoice =
        EditingText(remove ? EditText::DeleteThisOccurrence : EditText::ModifyThisOccurrence);
    t.seriesChoice = EditingText(remove ? EditText::DeleteAll : EditText::ModifyTheSeries);
    int questionId = 0;
    if (task)
        questionId = remove ? EditText::DeleteTaskOccurrence : EditText::ModifyTaskOccurrence;
    else
        questionId = remove ? EditText::DeleteEventOccurrence : EditText::ModifyEventOccurrence;
    t.question = PrintfText(EditingText(questionId), {ShortenSubject(subject)});
    return t;
}
