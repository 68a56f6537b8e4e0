#include "views/month/LanePacking.h"

#include <algorithm>
#include <limits>

bool SpansOverlap(const QRect &a, const QRect &b, bool sameRow)
{
    if (sameRow && a.top() != b.top())
        return false;
    return a.left() < b.left() + b.width() && b.left() < a.left() + a.width();
}

namespace {
// The rule as it reads, entry against every earlier one; for spans that run backwards, where the
// columns covered need not form one run.
int QuadraticClusterEnd(LaneEntries entries, int first)
{
    const int n = int(entries.size());
    int last = first;
    for (int i = first + 1; i < n; ++i) {
        bool joins = false;
        for (int j = first; j < i && !joins; ++j)
            joins =
                SpansOverlap(entries[std::size_t(i)]->GetRect(), entries[std::size_t(j)]->GetRect(), true);
        if (!joins)
            break;
        last = i;
    }
    return last;
}
} // namespace

int ClusterEnd(LaneEntries entries, int first)
{
    const int n = int(entries.size());
    if (first < 0 || first >= n)
        return first;
    // Every entry of a cluster shares the first one's top, and the columns the cluster covers so
    // far are one run (each entry overlaps an earlier one): an entry joins when it overlaps that
    // run, which is when it overlaps one of the entries in it.
    const QRect start = entries[std::size_t(first)]->GetRect();
    if (start.width() < 0)
        return QuadraticClusterEnd(entries, first);
    const int top = start.top();
    int runLeft = start.left();
    int runRight = start.left() + start.width();
    int last = first;
    for (int i = first + 1; i < n; ++i) {
        const QRect r = entries[std::size_t(i)]->GetRect();
        if (r.width() < 0)
            return std::max(last, QuadraticClusterEnd(entries, first));
        if (r.top() != top || !(r.left() < runRight && runLeft < r.left() + r.width()))
            break;
        runLeft = std::min(runLeft, r.left());
        runRight = std::max(runRight, r.left() + r.width());
        last = i;
    }
    return last;
}

namespace {
// Fills lanes from the first entry's top; stops before a lane would reach `limit`. False when it
// stopped with entries left.
bool FillLanesInPlace(LaneEntries entries, int first, int last, int laneStep, const int *limit)
{
    int y = entries[first]->GetRect().top();
    for (bool again = true; again; y += laneStep) {
        if (limit && y + laneStep >= *limit)
            return false;
        again = false;
        const CDisplayItem *placedLast = nullptr;
        for (int i = first; i <= last; ++i) {
            CDisplayItem &e = *entries[i];
            const QRect r = e.GetRect();
            if ((e.GetState() & CDisplayItem::StateDragged) || r.height() > 0)
                continue;
            if (placedLast &&
                SpansOverlap(placedLast->GetRect(), QRect(r.left(), y, r.width(), laneStep), false)) {
                again = true;
                continue;
            }
            e.SetRect(QRect(r.left(), y, r.width(), laneStep));
            placedLast = &e;
        }
    }
    return true;
}

// The same in one walk over the entries. A lane's pass meets the entries in their order, and
// those it meets are the ones no earlier lane took, so each entry goes to the first lane whose
// last entry so far it does not overlap. A crowded cell has many more entries than lanes; once
// one entry finds no room, the next one over the same columns is known to find none either
// until some entry is placed.
bool FillLanes(LaneEntries entries, int first, int last, int laneStep, const int *limit)
{
    if (first < 0 || first > last || last >= int(entries.size()))
        return true;
    // A lane of no height leaves its entries looking unplaced to the next pass.
    if (laneStep <= 0)
        return FillLanesInPlace(entries, first, last, laneStep, limit);
    const int y0 = entries[std::size_t(first)]->GetRect().top();
    // A lane is filled while its bottom stays above the limit.
    long long lanes = std::numeric_limits<long long>::max();
    if (limit) {
        const long long room = static_cast<long long>(*limit) - y0;
        if (room <= laneStep)
            return false;
        lanes = (room + laneStep - 1) / laneStep - 1;
    }
    struct Span
    {
        int left, right;
    };
    std::vector<Span> laneEnds; // the last entry placed in each lane so far
    bool leftOut = false;
    bool noRoomKnown = false;
    Span noRoom{0, 0};
    for (int i = first; i <= last; ++i) {
        CDisplayItem &e = *entries[std::size_t(i)];
        const QRect r = e.GetRect();
        if ((e.GetState() & CDisplayItem::StateDragged) || r.height() > 0)
            continue;
        const Span span{r.left(), r.left() + r.width()};
        if (noRoomKnown && span.left == noRoom.left && span.right == noRoom.right)
            continue;
        std::size_t lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane].left < span.right && span.left < laneEnds[lane].right)
            ++lane;
        if (lane == laneEnds.size()) {
            if (static_cast<long long>(lane) >= lanes) {
                leftOut = true;
                noRoomKnown = true;
                noRoom = span;
                continue;
            }
            laneEnds.push_back(span);
        } else {
            laneEnds[lane] = span;
        }
        noRoomKnown = false;
        e.SetRect(QRect(span.left, y0 + int(lane) * laneStep, span.right - span.left, laneStep));
    }
    return !leftOut;
}
} // namespace

void FillBannerLanes(LaneEntries entries, int first, int last, int laneStep)
{
    FillLanes(entries, first, last, laneStep, nullptr);
}

bool FillBoundedLanes(LaneEntries entries, int first, int last, int laneStep, int limit)
{
    return FillLanes(entries, first, last, laneStep, &limit);
}

void MarkUnplacedCells(LaneEntries entries, int first, int last, std::vector<std::uint8_t> &marks,
                       std::uint8_t overflowBit)
{
    for (int i = first; i <= last; ++i) {
        const CDisplayItem &e = *entries[std::size_t(i)];
        if (e.GetRect().height() > 0 || e.HasState(CDisplayItem::StateDragged))
            continue;
        for (int c = std::max(0, e.GetFirstCell()); c <= e.GetLastCell() && c < int(marks.size()); ++c)
            marks[std::size_t(c)] |= overflowBit;
    }
}
