// The question before a new range drops changed or moved occurrences.
#include "editing/base/OutOfRangeQuestion.h"

#include "core/system/Messages.h"
#include "core/system/PrintfText.h"
#include "editing/base/EditingStrings.h"

QString COutOfRangeQuestion::Text(int count)
{
    return count == 1 ? EditingText(EditText::OccurrenceOutOfRangeQuestion)
                      : PrintfText(EditingText(EditText::OccurrencesOutOfRangeQuestion), {count});
}

bool COutOfRangeQuestion::Confirm(int count)
{
    return AskQuestion(Text(count), nullptr, MessageButtons::YesNo, 1) == MessageResult::Yes;
}
