// Decisions and texts of the data-file dialogs.
#include "editing/datafile/DataFileDialogRules.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateTime.h"
#include "core/storage/StoredText.h"
#include "core/system/StringTable.h"

namespace {

// Only QV_E_WRONG_PASSWORD gets the wrong-password text. Any other failure code goes to the common
// error box as errorCode. Both wait first and keep the dialog open.
DialogVerdict WrongPassword(HRESULT check, DialogField field)
{
    DialogVerdict v;
    v.outcome = DialogVerdict::StayOpen;
    v.waitFirst = true;
    v.focus = field;
    if (check == QV_E_WRONG_PASSWORD)
        v.warningText = LoadResString(DataFileDialogText::WrongPassword);
    else
        v.errorCode = check;
    return v;
}

DialogVerdict PasswordsDiffer()
{
    DialogVerdict v;
    v.outcome = DialogVerdict::StayOpen;
    // Both new fields are emptied, so the pair has to be typed again.
    v.clearNewPair = true;
    v.focus = DialogField::NewPassword;
    v.warningText = LoadResString(DataFileDialogText::PasswordsDiffer);
    return v;
}

DialogVerdict NameTooLong(const QString &name)
{
    DialogVerdict v;
    v.outcome = DialogVerdict::StayOpen;
    v.focus = DialogField::Name;
    // The name stays and is selected, so the user can shorten it or type over it.
    v.selectFocusText = true;
    v.warningText = CalendarNameTooLongText(name);
    return v;
}

} // namespace

// A high surrogate followed by a low one counts as one character; a lone half of a pair also
// counts as one.
qsizetype CountCharacters(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// For example, 64 characters that take two bytes each make 128 bytes. That is over 127, though far
// fewer than 127 characters.
bool IsCalendarNameTooLong(const QString &name)
{
    // What counts is what the file keeps: its UTF-8 form, where a character outside the basic
    // Latin letters takes two to four bytes.
    return name.toUtf8().size() > kMaxCalendarNameLength;
}

QString CalendarNameTooLongText(const QString &name)
{
    const QString plain = QStringLiteral("Please enter no more than %1 characters.").arg(kMaxCalendarNameLength);
    // The UTF-8 size equals the UTF-16 size only when every character is a single byte, so a name
    // of such characters gets the plain character limit.
    if (name.toUtf8().size() == name.size())
        return plain;
    // The count of characters that fit comes from the name's stored form at the limit, decoded
    // again and counted with surrogate pairs as one.
    const qsizetype fit = CountCharacters(QString::fromUtf8(EncodeStoredText(name, kMaxCalendarNameLength)));
    return QStringLiteral("Please enter a shorter name. The calendar keeps %1 bytes of its name, and "
                          "characters other than the basic Latin letters take two to four bytes each: of "
                          "this name, the first %2 characters fit.")
        .arg(kMaxCalendarNameLength)
        .arg(fit);
}

DialogVerdict DecidePasswordChange(HRESULT oldCheck, const QString &oldPassword, const QString &newPassword,
                                   const QString &confirmPassword)
{
    // The old password is checked first: while it is wrong, the new fields are not compared, and
    // only the old field is emptied.
    if (oldCheck != S_OK) {
        DialogVerdict v = WrongPassword(oldCheck, DialogField::OldPassword);
        v.clearOld = true;
        return v;
    }
    // Passwords that differ are reported before the test for an unchanged password.
    if (newPassword != confirmPassword)
        return PasswordsDiffer();
    DialogVerdict v;
    // A new password equal to the old one changes nothing, so the dialog ends as if cancelled.
    v.outcome = newPassword == oldPassword ? DialogVerdict::Cancel : DialogVerdict::Accept;
    return v;
}

DialogVerdict DecideNewDataFile(const QString &name, const QString &password, const QString &verify)
{
    if (IsCalendarNameTooLong(name))
        return NameTooLong(name);
    if (password != verify)
        return PasswordsDiffer();
    // A default verdict accepts with no message.
    return DialogVerdict();
}

DialogVerdict DecidePasswordPrompt(HRESULT check)
{
    if (check == S_OK)
        return DialogVerdict();
    // The wrong text stays, selected: the next try replaces it instead of adding to it.
    DialogVerdict v = WrongPassword(check, DialogField::NewPassword);
    v.selectFocusText = true;
    return v;
}

DialogVerdict DecideRename(const QString &name)
{
    if (IsCalendarNameTooLong(name))
        return NameTooLong(name);
    return DialogVerdict();
}

QString FormatFileSizeText(std::uint64_t sizeBytes)
{
    // Integer division rounds down: 1023 bytes give "0 KB" and 2048 give "2 KB".
    return QStringLiteral("%1 KB").arg(sizeBytes / 1024);
}

QString FormatCreatedText(const CDateTime &created)
{
    // The leading space in " %X" separates the time from the long date.
    return FormatLongDate(created) + FormatDateTime(created, QStringLiteral(" %X"));
}

QString PasswordPromptCaption(const QString &calendarName)
{
    return QStringLiteral("Password for %1 - Tessivo").arg(calendarName);
}

QString PasswordPromptMessage(const QString &calendarName)
{
    return QStringLiteral("Please type the current password for\n'%1'").arg(calendarName);
}
