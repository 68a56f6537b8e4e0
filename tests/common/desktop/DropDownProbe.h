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

    // The ways a person closes a drop-down that is open, and opens one.
    enum class Closing
    {
        Pick,  // a click on a row or day
        Enter, // the highlighted row or day taken with Enter
        Escape,
        Tab,            // on to the next field
        ClickElsewhere, // a click on a quiet part of the window
    };
    enum class Opening
    {
        Click, // on the arrow or drop button
        F4,
        AltDown,
    };
    static constexpr Closing kClosings[] = {Closing::Pick, Closing::Enter, Closing::Escape, Closing::Tab,
                                            Closing::ClickElsewhere};
    static constexpr Opening kOpenings[] = {Opening::Click, Opening::F4, Opening::AltDown};
    static QString NameOf(Closing way);
    static QString NameOf(Opening way);

    // Opens the list or the date field's calendar the way given (the keys where the field has
    // the focus) and closes it the way given: it opens, and each way closes it as it should (a
    // pick or Enter takes the row or day, the others leave the field as it was). What a person
    // would find wrong, with `after` (how it was closed before) in each line.
    static QStringList Use(QComboBox *combo, Opening opening, Closing closing, const QString &after = {});
    static QStringList Use(CDatePickerCtrl *picker, Opening opening, Closing closing,
                           const QString &after = {});
    // A point of `window` where a click does nothing (its ground, a label), outside `avoid` (on
    // the screen); null when it has none.
    static QPoint QuietSpot(QWidget *window, const QRect &avoid);

    // With TESSIVO_DROPDOWN_SHOTS naming a folder, a picture of the screen around the popup goes
    // there, to be looked at as a person would.
    static void Shoot(QWidget *popup, const QString &name);
    // Closes a popup that is still open (Escape, as a person does).
    static void Close(QComboBox *combo);
    // A description of a combo for the lines above: its class and entry count.
    static QString Describe(const QComboBox *combo);

  private:
    // One try of Pick; `deactivated` tells whether a list that closed without a choice closed
    // while the program was not the active one.
    static QStringList PickOnce(QComboBox *combo, int row, bool &deactivated);
};
