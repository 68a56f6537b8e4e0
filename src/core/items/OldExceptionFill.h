// COldExceptionFill: occurrence changes stored by the first file format carry only what was
// changed; a start, duration or reminder left out stood for the series' own. Once such a
// record is read, the gaps are filled from the event, so that the occurrence keeps its time
// and reminder when it is stored in the current format, which reads every field as given.
#pragma once

class CEventItem;

class COldExceptionFill
{
  public:
    // For every exception that is not a deleted occurrence: no start (zero or not valid) →
    // the occurrence's own (its key); no duration → the event's; no own
    // reminder while the event has one → the event's reminder lead.
    static void Apply(CEventItem &event);
};
