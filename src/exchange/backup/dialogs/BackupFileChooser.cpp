// CBackupFileChooser: the replaceable file chooser of the backup dialogs.
#include "exchange/backup/dialogs/BackupFileChooser.h"

#include "editing/base/DialogSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A function-local static, made on first use. While it is empty, Choose falls back to a
// QFileDialog.
CBackupFileChooser::ChooseFn &Chooser()
{
    static CBackupFileChooser::ChooseFn chooser;
    return chooser;
}

} // namespace

// A replacement chooser answers alone; otherwise a QFileDialog is set up from the request.
bool CBackupFileChooser::Choose(QWidget *parent, const Request &request, QString &path)
{
    if (Chooser())
        return Chooser()(parent, request, path);
    QFileDialog dialog(parent, request.title, request.startFolder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.startName.isEmpty())
        dialog.selectFile(request.startName);
    // Cancel, or an accept with nothing selected, returns false and leaves `path` as it was.
    if (RunModalDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first();
    return true;
}

CBackupFileChooser::ChooseFn CBackupFileChooser::SetChooser(ChooseFn chooser)
{
    // Moving the current chooser out first lets it be handed back while the new one takes its
    // place.
    ChooseFn old = std::move(Chooser());
    Chooser() = std::move(chooser);
    return old;
}

void CBackupFileChooser::StartFrom(const QString &typed, const QString &emptyFolder, QString &folder,
                                   QString &name)
{
    const QString text = typed.trimmed();
    name.clear();
    if (text.isEmpty()) {
        folder = emptyFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                       : emptyFolder;
        // mkpath creates the start folder when it does not exist yet.
        QDir().mkpath(folder);
        return;
    }
    const QFileInfo info(text);
    // 'b/' gives folder 'b' and no name; '/d/x.qbf' gives folder '/d' and name 'x.qbf'.
    if (text.endsWith(QLatin1Char('/')) || info.isDir()) {
        folder = text;
        return;
    }
    folder = info.absolutePath();
    name = info.fileName();
}
