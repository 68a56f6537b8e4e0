// The Options command.
#include "shell/options/OptionsCommand.h"

#include "core/document/CalendarDocument.h"
#include "core/system/ProgramPaths.h"
#include "editing/lists/NamedListDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/options/MainWndOptionsTarget.h"
#include "shell/options/OptionsDlg.h"
#include "shell/reminders/SetupSoundDlg.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/style/MenuLook.h"

#include <QApplication>
#include <QScreen>

namespace {

// The program's item-type editor; tests put their own in its place.
bool EditItemTypeInDialog(QWidget *parent, ItemTypeEditRequest &request, const ItemTypeArray &types)
{
    // Sound... is the program's Setup Sound dialog on the type's sound record.
    CEditItemTypeDlg::SetSoundDialog([](CReminderSound &sound, QWidget *owner) {
        CSetupSoundDlg setup(sound, owner);
        return setup.RunModal(true) == QDialog::Accepted;
    });
    // A null entry becomes an empty name, so each name keeps the same index as its type.
    QStringList names;
    for (const auto &type : types)
        names << (type ? type->GetName() : QString());
    // The request carries the type, its index and its icons into the dialog. It is overwritten
    // only after OK, so a cancelled edit leaves it as it was.
    CEditItemTypeDlg dialog(names, request.type, request.index, request.smallIcon, request.largeIcon, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.type = dialog.GetItemType();
    request.smallIcon = dialog.GetSmallIcon();
    request.largeIcon = dialog.GetLargeIcon();
    return true;
}

ItemTypeEditorPort &ItemTypeEditor()
{
    // The editor is a function-local static, so SetOptionsItemTypeEditor changes what every later
    // MakeOptionsEnvironment hands out.
    static ItemTypeEditorPort editor = EditItemTypeInDialog;
    return editor;
}

} // namespace

void SetOptionsItemTypeEditor(ItemTypeEditorPort editor)
{
    ItemTypeEditor() = std::move(editor);
}

OptionsEnvironment MakeOptionsEnvironment(CCalendarDocument &document, CMainFrame &frame)
{
    OptionsEnvironment env;
    env.document = &document;
    env.hotKeys = &frame.HotKeys();
    // The target holds the frame, not the main window, and asks the frame for the window each time
    // it acts.
    env.target = std::make_shared<CMainWndOptionsTarget>(frame);
    env.programPath = GetProgramFilePath();
    env.editItemType = ItemTypeEditor();
    // Without a data file there is no Location List to set up: Setup stays grey.
    if (document.IsOpen())
        env.editLocations = [&document](QWidget *parent) {
            // The lambda holds the document by reference and checks again when called, because the
            // document may have been closed since the environment was made.
            if (!document.IsOpen())
                return;
            CNamedListDlg dialog(CNamedListEditor::Kind::Locations, document.GetLocationList(),
                                 document.GetDataFile(), parent, document.IsReadOnly());
            dialog.exec();
        };
    const QScreen *screen = QGuiApplication::primaryScreen();
    // When there is no primary screen, the depth is taken as 24 bits.
    const int depth = screen ? screen->depth() : 24;
    // A depth of 24 bits or more gives 2^24 colours. Lower depths give 2^depth with the depth held
    // between 1 and 23. For example, 16 bits gives 65536, and 0 gives 2.
    env.displayColors = depth >= 24 ? (1 << 24) : (1 << std::clamp(depth, 1, 23));
    env.screenCount = int(QGuiApplication::screens().size());
    const CMenuLook &look = CMenuLook::Instance();
    // These live colours are what the Appearance page falls back to when no pane colours are
    // stored.
    env.livePaneBackground = look.GetColor(30);
    env.livePaneText = look.GetColor(31);
    return env;
}

int RunOptionsCommand(CCalendarDocument &document, CMainFrame &frame)
{
    // One Options dialog at a time: one already open on its own comes to the front.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *open = qobject_cast<COptionsDlg *>(widget); open && open->isVisible()) {
            // In this case the function returns 0, the same result as a modeless run.
            open->raise();
            open->activateWindow();
            return 0;
        }
    return ShowOptionsDialog(frame.GetMainWnd(), true, MakeOptionsEnvironment(document, frame));
}
