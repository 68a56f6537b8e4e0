// Shared dialog helpers.
#include "editing/base/DialogSupport.h"

#include "core/system/Messages.h"
#include "core/system/ReadingOrder.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/ReminderWindowsGate.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

namespace {

// Function-local static, so the replaceable wait is built on first use and both
// SetWrongPasswordWait and WaitAfterWrongPassword reach the same object. An empty function here
// means the default wait is used.
WrongPasswordWaitFn &CurrentWait()
{
    // Default-constructed empty, so WaitAfterWrongPassword falls back to DefaultWait until a test
    // installs its own.
    static WrongPasswordWaitFn wait;
    return wait;
}

// Blocks the calling thread for kWrongPasswordWaitMs under the wait cursor. The override cursor is
// pushed and then popped, so the two calls must stay paired.
void DefaultWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QThread::msleep(kWrongPasswordWaitMs);
    QApplication::restoreOverrideCursor();
}

// Maps the verdict's focus target to one of the fields. None, or a field the dialog lacks (left
// null in VerdictFields), gives null, and ApplyVerdict then moves no focus. The confirm field is
// never a focus target.
QLineEdit *FieldOf(const VerdictFields &fields, DialogField which)
{
    switch (which) {
    case DialogField::Name:
        return fields.name;
    case DialogField::OldPassword:
        return fields.oldPassword;
    case DialogField::NewPassword:
        return fields.newPassword;
    case DialogField::None:
        break;
    }
    return nullptr;
}

// Tolerates null because a dialog without that field leaves it null in VerdictFields.
void Empty(QLineEdit *edit)
{
    if (edit)
        edit->clear();
}

} // namespace

// setLayoutDirection passes down to child widgets that have no direction of their own, so one call
// on the dialog turns all of its fields.
void ApplyReadingOrder(QWidget *dialog)
{
    if (dialog && IsRightToLeftReading())
        dialog->setLayoutDirection(Qt::RightToLeft);
}

// Raises the minimum width and never lowers it, because std::max keeps an existing larger minimum.
// For example, a 60-pixel title plus the display name at a 16-pixel line height needs 60 plus the
// name's width plus 80.
void KeepTitleWhole(QWidget *dialog)
{
    if (!dialog)
        return;
    // Title bars use a bold face near the application font's size; the frame's icon and three
    // buttons take about five line heights.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    QString title = dialog->windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        title += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    const int needed = metrics.horizontalAdvance(title) + 5 * metrics.height();
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), needed));
}

// The gate guard lives until exec returns, so the reminder windows stay disabled for the whole
// modal run and come back when the function leaves by any path.
int RunModalDialog(QDialog &dialog)
{
    CReminderWindowsGate::Hold gate;
    return dialog.exec();
}

// Order matters: ReportWriteFailure gets the first chance and, when it handles the code, nothing
// else is shown. Otherwise the reason text, if there is any, follows after a blank line.
void ReportNotDone(int textId, HRESULT code, QObject *owner)
{
    QString text = EditingText(textId);
    // A file that refuses changes after a failed write is named, with the offer to open it again.
    if (ReportWriteFailure(code, owner, text))
        return;
    if (const QString reason = ErrorCodeToText(code); !reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    ShowErrorTextModal(text, owner);
}

// Moves the old wait out before the new one goes in, so a test can put the returned one back
// afterwards. Passing an empty function brings back DefaultWait.
WrongPasswordWaitFn SetWrongPasswordWait(WrongPasswordWaitFn wait)
{
    WrongPasswordWaitFn previous = std::move(CurrentWait());
    CurrentWait() = std::move(wait);
    return previous;
}

void WaitAfterWrongPassword()
{
    if (CurrentWait())
        CurrentWait()();
    else
        DefaultWait();
}

// The steps run in a fixed order: wait, clear, focus, message, then end. A warning text takes
// precedence over the error code, and when neither is set no box is shown.
bool ApplyVerdict(QDialog &dialog, const DialogVerdict &verdict, const VerdictFields &fields)
{
    if (verdict.waitFirst)
        WaitAfterWrongPassword();
    if (verdict.clearOld)
        Empty(fields.oldPassword);
    if (verdict.clearNewPair) {
        Empty(fields.newPassword);
        Empty(fields.confirmPassword);
    }
    // Selecting the focused field's text means the next keystroke replaces it.
    if (QLineEdit *focus = FieldOf(fields, verdict.focus)) {
        focus->setFocus(Qt::OtherFocusReason);
        if (verdict.selectFocusText)
            focus->selectAll();
    }
    if (!verdict.warningText.isEmpty())
        ShowWarningText(verdict.warningText, &dialog);
    else if (verdict.errorCode != S_OK)
        ReportError(verdict.errorCode, &dialog);

    // done() ends the dialog directly, without going through accept() or reject().
    switch (verdict.outcome) {
    case DialogVerdict::Accept:
        dialog.done(QDialog::Accepted);
        return true;
    case DialogVerdict::Cancel:
        dialog.done(QDialog::Rejected);
        return true;
    case DialogVerdict::StayOpen:
        break;
    }
    return false;
}

// The label and edit are created without a parent; adding them to the grid gives them to the
// grid's widget. The kinds are exclusive, so an edit is masked or read-only, never both.
QLineEdit *AddEditRow(QGridLayout *grid, int row, const QString &label, const QString &objectName,
                      EditKind kind)
{
    auto *caption = new QLabel(label);
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    if (kind == EditKind::Password)
        edit->setEchoMode(QLineEdit::Password);
    if (kind == EditKind::ReadOnly)
        edit->setReadOnly(true);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The box has no parent until the caller adds it to a layout.
QDialogButtonBox *MakeOkCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
