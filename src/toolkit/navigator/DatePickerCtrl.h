// CDatePickerCtrl: the date field of the editors and dialogs: an optional "none" check box, the
// date text, and a drop button that opens the program's drop-down calendar. Dates run from
// 1 January 1753 to 31 December 4000. What is typed is read whole when the field is left (or
// Enter pressed): a date replaces the field's date at once, anything else stays in the field as
// typed and the field then reports no date, for its dialog to refuse. The control says when the
// user has committed a date: a choice in the drop-down, or a typed change when the field loses
// the focus.
#pragma once

#include "core/dates/DateTime.h"
#include "toolkit/navigator/DateNavigator.h"
#include "toolkit/navigator/DateTextParser.h"

#include <QWidget>
#include <optional>

class CDateDropDown;
class DropButton;
class QCheckBox;
class QLineEdit;

class CDatePickerCtrl : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int kDropDownId = 794;

    // With showNone the field may hold no date (its check box cleared).
    explicit CDatePickerCtrl(QWidget *parent = nullptr, bool showNone = false);
    ~CDatePickerCtrl() override;

    // Sets the date without its time of day (what was typed goes); a null date clears the check
    // box of a field that may hold none. False, nothing changed, for a date outside the
    // calendar's range.
    bool SetDateTime(const CDateTime &date);
    // The date at 00:00, or a null date when the field shows none. Text typed and not yet read
    // counts: false when it is no date.
    bool GetDateTime(CDateTime &out) const;
    // Reads typed text now, as leaving the field does: a date is taken and committed, empty text
    // in a field that may hold none clears its box; false, the text left as typed, for anything
    // else.
    bool CommitText();
    // The user's short date with the short day name before it when it has none.
    void ApplyLocaleFormat();
    static QString DisplayFormatFor(const QString &shortDatePicture);
    bool HasShowNone() const { return m_showNone; }
    bool IsCommitted() const { return m_committed; }

    // Opens the drop-down under (or above) the drop button on the field's date, today when the
    // field holds none.
    void OpenDropDown();
    // Where a pop-up of `popup` size goes for a button at `button` (screen) inside `bounds`:
    // under the button with right edges aligned, above it when there is no room below, moved
    // right to the bounds' left edge when it would leave them.
    static QPoint PlaceDropDown(const QRect &button, const QSize &popup, const QRect &bounds);

    QLineEdit *Edit() const { return m_edit; }
    DropButton *Button() const { return m_button; }
    QCheckBox *NoneBox() const { return m_none; }
    CDateDropDown *DropDown() const { return m_dropDown; }

  signals:
    // The user committed a date.
    void dateCommitted();
    // The field's value changed, by any means.
    void dateChanged();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    int OnDropDownNotify(const NavigatorNotification &n);
    // Shows a date of the drop-down (ticking a field that may hold none) without telling anyone.
    void TakeDateQuietly(const CDateTime &date);
    // What the field holds, to tell whether a drop-down changed it.
    QString ValueShown() const;
    void UpdateEditEnabled();
    // The date in the typing picture while the field has the focus, else with its weekday.
    void ShowDate();
    // Up, Down and the keypad's plus and minus: the part under the cursor moves by `delta`.
    void Step(int delta);
    void SelectPart(CDateTextParser::Part part);
    std::optional<CDateTime> TypedDate() const;
    // The part of the shown text at a point of the edit.
    CDateTextParser::Part PartAt(const QPoint &point) const;

    bool m_showNone = false;
    bool m_committed = true;
    // The text was typed and has not been read yet, or was read and is no date.
    bool m_typed = false;
    bool m_settingDate = false;
    // The field has the focus: it shows the typing picture.
    bool m_focused = false;
    // A click gave the focus; its press is still to come.
    bool m_focusingClick = false;
    // The focusing click's part, selected once the click is placed.
    std::optional<CDateTextParser::Part> m_clickPart;
    // What was typed when the drop-down opened, for its cancel to put back.
    std::optional<QString> m_typedBeforeDrop;
    // What the field held when the drop-down opened.
    QString m_beforeDrop;
    QString m_displayPicture;
    QString m_typingPicture;
    CDateTime m_date;
    QCheckBox *m_none = nullptr;
    QLineEdit *m_edit = nullptr;
    DropButton *m_button = nullptr;
    CDateDropDown *m_dropDown = nullptr;
};
