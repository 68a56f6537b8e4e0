// The print dialog's style list and its checks.
#include "output/print/PrintDialogModel.h"

namespace {
// The full list, built once on first call; its order is the order the style combo shows. Styles
// are found by id, never by position here, because the constructor may leave some out.
const std::vector<CPrintDialogModel::Style> &AllStyleList()
{
    static const std::vector<CPrintDialogModel::Style> list = {
        {257, QStringLiteral("Day")},    {258, QStringLiteral("Multi-day")}, {259, QStringLiteral("Week")},
        {260, QStringLiteral("Month")},  {261, QStringLiteral("Yearly")},    {262, QStringLiteral("Table")},
        {32, QStringLiteral("Details")}, {64, QStringLiteral("Memo")},
    };
    return list;
}

// The short list offers Table and then Memo.
const std::vector<CPrintDialogModel::Style> &ShortStyleList()
{
    static const std::vector<CPrintDialogModel::Style> list = {{262, QStringLiteral("Table")},
                                                               {64, QStringLiteral("Memo")}};
    return list;
}
} // namespace

// With a null `available` every style of the chosen list is kept. Otherwise only those it accepts
// are kept, so an index into m_styles need not match a position in the static list.
CPrintDialogModel::CPrintDialogModel(bool allStyles, std::function<bool(int styleId)> available)
    : m_allStyles(allStyles)
{
    for (const Style &s : allStyles ? AllStyleList() : ShortStyleList())
        if (!available || available(s.id))
            m_styles.push_back(s);
}

int CPrintDialogModel::IndexOfStyle(int styleId) const
{
    // Maps the id to the entry wanted, then finds it. Full list, id 5: neither 64 nor in 257..262,
    // so Details (32) is wanted. Short list, id 257: Table (262) is wanted. A wanted id that was
    // filtered out falls back to index 0, and an empty list gives -1.
    int wanted = 0;
    if (m_allStyles)
        wanted = styleId == 64 ? 64 : (styleId >= 257 && styleId <= 262 ? styleId : 32);
    else
        wanted = styleId == 64 ? 64 : 262;
    for (std::size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i].id == wanted)
            return int(i);
    return m_styles.empty() ? -1 : 0;
}

int CPrintDialogModel::StyleAt(int index) const
{
    // Any index outside the list gives -1, including the -1 an empty combo reports, and the checks
    // below treat -1 as no style.
    return index >= 0 && index < int(m_styles.size()) ? m_styles[std::size_t(index)].id : -1;
}

bool CPrintDialogModel::DateRangeApplies(int index) const
{
    const int style = StyleAt(index);
    // The short list never takes a date range, whatever its style.
    return m_allStyles && style >= 0 && style != 64;
}

bool CPrintDialogModel::ItemPerPageShown(int index) const
{
    return StyleAt(index) == 64;
}

QString CPrintDialogModel::GroupTitle(int index) const
{
    return DateRangeApplies(index) ? QStringLiteral("Print range") : QStringLiteral("Print options");
}

CPrintDialogModel::Field CPrintDialogModel::Accept(int index, const CDateTime &start, const CDateTime &end,
                                                   bool allItems, bool itemPerPage, PrintRequest &request,
                                                   QString &warning) const
{
    // The request is written only when every check passes. A returned field leaves it as it was,
    // apart from nothing.
    warning.clear();
    const int style = StyleAt(index);
    if (style < 0)
        return Field::None; // nothing selected: nothing happens
    // The checks run in order: start, end, then start against end. The first failure names its
    // field, so both dates bad reports Start.
    if (DateRangeApplies(index)) {
        if (!start.IsValid() || start.GetStatus() == CDateTime::null) {
            warning = QStringLiteral("Please specify a valid date.");
            return Field::Start;
        }
        if (!end.IsValid() || end.GetStatus() == CDateTime::null) {
            warning = QStringLiteral("Please specify a valid date.");
            return Field::End;
        }
        if (start.Value() > end.Value()) {
            warning = QStringLiteral("The end date you entered occurs before the start date.");
            return Field::End;
        }
        request.flags = PrintRequest::FlagDateRange;
        request.rangeStart = start;
        request.rangeEnd = end;
    } else {
        // Flags are replaced, not added to, so a range flag from an earlier request does not
        // survive. One item per page is set only for Memo, even if the box is checked.
        request.flags = 0;
        if (!allItems)
            request.flags |= PrintRequest::FlagSelectedOnly;
        if (itemPerPage && style == 64)
            request.flags |= PrintRequest::FlagItemPerPage;
    }
    request.style = style;
    return Field::None;
}

int CPrintDialogModel::ReadCopies(const QString &text)
{
    const QString t = text.trimmed();
    // The length is checked before the digits, so "1000" fails at once. The digit test refuses
    // signs and spaces inside: "+5" gives 0, "007" gives 7, "0" gives 0.
    if (t.isEmpty() || t.size() > 3)
        return 0;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int copies = t.toInt();
    return copies >= 1 && copies <= kMaxCopies ? copies : 0;
}

QString CPrintDialogModel::CopiesWarning()
{
    return QStringLiteral("Please enter a number of copies from 1 to %1.").arg(kMaxCopies);
}
