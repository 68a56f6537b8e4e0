// The crash dialog process's steps.
#include "crashreport/dialog/CrashDialogRun.h"

#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "crashreport/dialog/CrashDlg.h"
#include "crashreport/dialog/CrashMail.h"
#include "crashreport/dialog/MailAttachment.h"
#include "crashreport/dialog/MailLauncher.h"
#include "crashreport/dialog/StackDemangler.h"

#include <QFile>

namespace {

bool ReadReport(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxCrashReportBytes);
    if (file.error() != QFileDevice::NoError)
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

} // namespace

int RunCrashDialog(const CrashDialogRequest &request, IMailLauncher &mail,
                   const std::function<int(CCrashDlg &)> &exec)
{
    bool send = true;
    QString description;
    QString report;
    if (ReadReport(request.reportPath, report)) {
        // The file keeps the names as the handler wrote them; the person reads C++ names.
        CCrashDlg dialog(request.productName, CStackDemangler::Readable(report));
        const int result = exec ? exec(dialog) : dialog.exec();
        send = result == QDialog::Accepted;
        description = dialog.Description();
    }
    if (!send)
        return 1;
    CrashMailMessage message;
    message.address = request.supportAddress;
    message.subject = request.subject;
    message.body = CCrashMail::Body(description);
    message.attachment = CMailAttachment::ReportCopy(request.reportPath);
    QString composer;
    if (!mail.Send(message, composer)) {
        // No composer took the copy: it would only lie about in the cache. The person is sent
        // to the report itself.
        CMailAttachment::RemoveCopy(message.attachment, request.reportPath);
        ShowMessageBox(nullptr, false,
                       CCrashMail::FallbackMessage(request.reportPath, request.supportAddress),
                       MessageIcon::Error, MessageButtons::Ok, 0, true);
    } else {
        // The mail is not sent until the person sends it: where the report is stays known.
        ShowMessageBox(nullptr, false,
                       CCrashMail::HandedOnMessage(request.reportPath, request.supportAddress, composer),
                       MessageIcon::Information, MessageButtons::Ok, 0, true);
    }
    return 1;
}

CrashDialogRequest MakeCrashDialogRequest(const QString &reportPath, const QString &code)
{
    CrashDialogRequest request;
    request.productName = GetConstString(ConstName::ProgramName);
    request.supportAddress = GetConstString(ConstName::SupportAddress);
    bool ok = false;
    const std::uint32_t value = code.toUInt(&ok, 16);
    request.subject = CCrashMail::Subject(
        request.productName + QLatin1Char(' ') + GetConstString(ConstName::VersionText), ok ? value : 0);
    request.reportPath = reportPath;
    return request;
}
