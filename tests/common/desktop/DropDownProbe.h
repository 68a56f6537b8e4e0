// A drop-down list as a person meets it on the desktop: opened by a real click on its arrow, its
// popup measured against the entries it shows, and its rows picked by real clicks. Each check
// returns what a person would find wrong, one line each; empty when all is well.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CDatePickerCtrl;
class QComboBox;
class QWidget;

class DropDownProbe
{
  public:
    // The most a row may stand above its line of text (or its icon): the air a list row has.
    static constexpr int kRowAir = 12;
    // The most a popup may stand above the rows it shows: its frame and margins.
    static constexpr int kFrameAir = 16;

    // Opens the list with a real click on the combo's arrow; the popup, or null when none came up.
    static QWidget *Open(QComboBox *combo);
    // Measures the open popup of `combo`: no row taller than its text needs, the popup no taller
    // than the rows it shows (as many as the entries, at most the combo's visible-item count),
    // most of those rows in sight and each row's middle on that row, its edge showing, all on
    // the screen.
    static QStringList Measure(QComboBox *combo);
    // The rows of the open popup that are wholly in sight.
    static std::vector<int> RowsInSight(QComboBox *combo);
    // Opens the list (when it is not open) and clicks row `row` for real: the popup closes and
    // the combo reports that entry as chosen. An entry that opens a dialog returns once the
    // dialog has closed: the caller answers it.
    static QStringList Pick(QComboBox *combo, int row);
    // Which of the rows in sight that can be chosen to pick: all of them, or a spread of at most
    // `most` (the last alone, or the first, the last and evenly between).
    using Choice = std::function<std::vector<int>(const std::vector<int> &choosable)>;
    static Choice Spread(int most);
    // Opens the combo, measures it and, when it measures right, picks the chosen rows (all rows
    // in sight that can be chosen, without a choice).
    static QStringList Check(QComboBox *combo, const Choice &choose = {});

    // The date picker's drop-down calendar: opened by a real click on its button, no larger than
    // its month, on the screen, and a day clicked in it becomes the field's date.
    static QStringList CheckDatePicker(CDatePickerCtrl *picker);

    // With TESSIVO_DROPDOWN_SHOTS naming a folder, a picture of the screen around the popup goes
    // there, to be looked at as a person would.
    static void Shoot(QWidget *popup, const QString &name);
    // Closes a popup that is still open (Escape, as a person does).
    static void Close(QComboBox *combo);
    // A description of a combo for the lines above: its class and entry count.
    static QString Describe(const QComboBox *combo);
};
