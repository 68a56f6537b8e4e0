// The Options dialog.
#include "shell/options/OptionsDlg.h"

#include "core/document/CalendarDocument.h"
#include "core/system/AppSettings.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "shell/options/ItemTypeRename.h"
#include "shell/options/OptionsAdvancedPage.h"
#include "shell/options/OptionsColorsPage.h"
#include "shell/options/OptionsGeneralPage.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "shell/options/OptionsOtherPage.h"
#include "shell/options/OptionsTarget.h"
#include "toolkit/sheets/PropertySheetBase.h"

#include <QApplication>

// paneColors follows only a pane-colour change. Any applied page lays out again, only Appearance
// rebuilds the toolbar, and General refreshes the views only when its own result asked for it. For
// example, Appearance applied with the same pane colours gives layOut, toolBar and refreshViews
// true and paneColors false.
COptionsDlg::FollowUp COptionsDlg::Decide(bool generalLayOut, bool generalRefresh, bool typesApplied,
                                          bool colorsApplied, bool paneColorsChanged, bool advancedApplied)
{
    FollowUp f;
    f.paneColors = paneColorsChanged;
    f.layOut = generalLayOut || typesApplied || colorsApplied || advancedApplied;
    f.toolBar = colorsApplied;
    f.refreshViews = generalRefresh || typesApplied || colorsApplied || advancedApplied;
    return f;
}

COptionsDlg::COptionsDlg(OptionsEnvironment environment, QWidget *parent)
    : CSheetHostDlg(new CPropertySheetBase, parent), m_env(std::move(environment))
{
    setObjectName(QStringLiteral("optionsDialog"));
    // General and Advanced both load from this object, and OK writes back into the same one,
    // either the environment's settings or the program's.
    AppSettings &live = m_env.live ? *m_env.live : ProgramSettings();
    m_general = new COptionsGeneralPage(live, m_env.programPath);
    m_itemTypes = new COptionsItemTypesPage(m_env.document, m_env.displayColors);
    m_itemTypes->SetEditor(m_env.editItemType);
    m_colors = new COptionsColorsPage(m_env.livePaneBackground, m_env.livePaneText);
    m_other = new COptionsOtherPage(m_env.editLocations);
    m_advanced = new COptionsAdvancedPage(live, m_env.screenCount);
    // The order fixes the page indexes: SetActivePage(0) in accept relies on General coming first.
    for (CPropertyPage *page :
         std::initializer_list<CPropertyPage *>{m_general, m_itemTypes, m_colors, m_other, m_advanced})
        m_sheet->AddPage(page);
    // Wide enough for the longest switch of the Advanced tree.
    m_sheet->setMinimumWidth(600);
    Create();
}

COptionsDlg::~COptionsDlg() = default;

void COptionsDlg::accept()
{
    // When the front page refuses, for example Appearance with two equal pane colours, nothing is
    // applied and the dialog stays open.
    if (CPropertyPage *page = m_sheet->GetActivePage(); page && !page->OnKillActive())
        return;
    AppSettings &live = m_env.live ? *m_env.live : ProgramSettings();

    COptionsGeneralModel::ApplyResult general;
    // A General page that was never shown is not applied, so its stored values stay as they are.
    if (m_general->WasShown()) {
        general = m_general->Model().Apply(live, m_env.hotKeys, m_env.programPath);
        // The values are live now, even when a later step keeps the dialog open.
        m_generalLayOut = m_generalLayOut || general.layOutAgain;
        m_generalRefresh = m_generalRefresh || general.refreshViews;
        if (!general.ok) {
            // After a failed start-up entry, the model has turned startWithSystem off. The box is
            // updated to show that, and the General page comes to the front.
            m_general->UpdateStartupBox();
            m_sheet->SetActivePage(0);
            // "%#010x": the code as 0x and eight hexadecimal digits.
            ShowErrorText(
                tr("Cannot save the Load program on startup option. Error: %#010x")
                    .replace(QStringLiteral("%#010x"),
                             QStringLiteral("0x%1").arg(general.autostartError, 8, 16, QChar(u'0'))),
                this);
            return;
        }
        // Refused shortcuts only cause a warning, and the rest of OK goes on.
        if (!general.refusedHotKeys.isEmpty())
            ShowWarningText(
                tr("These keyboard shortcuts could not be registered and were not saved:\n%1\n\nAnother "
                   "program may be using them, or the desktop does not offer global shortcuts.")
                    .arg(general.refusedHotKeys.join(QStringLiteral(", "))),
                this);
    }

    COptionsItemTypesModel &types = m_itemTypes->Model();
    // Types are written to the store only when the list was modified and the document is open.
    // Otherwise only ApplySettings runs.
    if (types.IsModified() && m_env.document && m_env.document->IsOpen()) {
        IFixedObjectStore &store = m_env.itemTypeStore ? *m_env.itemTypeStore : m_env.document->GetDataFile();
        const HRESULT hr = types.Apply(m_env.document->GetItemTypes(), store);
        // A failed write keeps the dialog open before Appearance and Advanced are applied.
        // General's values are already live at this point.
        if (hr != S_OK) {
            ReportError(hr, this);
            return;
        }
        // A renamed type keeps its items: they are carried over to its new name.
        if (const auto renames = types.GetRenames(); !renames.empty()) {
            // A wait cursor shows while the items are carried over. A failure is reported, but OK
            // still completes.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const HRESULT carried = CItemTypeRename::CarryItems(*m_env.document, renames);
            QApplication::restoreOverrideCursor();
            if (carried != S_OK)
                ReportError(carried, this);
        }
    } else {
        types.ApplySettings();
    }

    // Apply returns false when nothing on the page changed.
    const bool colorsApplied = m_colors->Model().Apply();
    // Advanced counts as applied whenever its page was shown, even if no switch changed.
    const bool advancedApplied = m_advanced->WasShown();
    if (advancedApplied)
        m_advanced->Model().Apply(live);

    // The types flag is set when this OK wrote the types or when the gradient changed.
    m_followUp = Decide(m_generalLayOut, m_generalRefresh,
                        (types.TypesModified() && types.WasApplied()) || types.GradientChanged(),
                        colorsApplied, m_colors->Model().PaneColorsChanged(), advancedApplied);
    // The follow-up runs before the dialog closes, so its error boxes have the dialog as their
    // parent.
    RunFollowUp(m_followUp);
    CSheetHostDlg::accept();
}

void COptionsDlg::reject()
{
    // An OK that failed part-way left the General values live: the views still follow them.
    if (m_generalLayOut || m_generalRefresh) {
        // Only General's flags are passed, because a failed OK returned before the later pages
        // were applied.
        m_followUp = Decide(m_generalLayOut, m_generalRefresh, false, false, false, false);
        RunFollowUp(m_followUp);
    }
    CSheetHostDlg::reject();
}

void COptionsDlg::RunFollowUp(const FollowUp &followUp)
{
    // The profile is synced before the targets run, so what the pages wrote is stored before the
    // window and the views react.
    CProfile::Instance().Sync();
    // A target whose frame has no main window is treated as absent. The reminders are still
    // rescanned when the views need refreshing.
    IOptionsTarget *target = m_env.target && m_env.target->HasWindow() ? m_env.target.get() : nullptr;
    if (target) {
        if (followUp.paneColors)
            target->RefreshPaneColors();
        if (followUp.layOut)
            target->LayOutPanes();
        if (followUp.toolBar)
            target->RebuildToolBar();
    }
    if (!followUp.refreshViews)
        return;
    if (target)
        target->RefreshViews();
    if (m_env.document && m_env.document->IsOpen()) {
        // The reminders are rescanned only while a document is open.
        const HRESULT hr = m_env.document->RescanReminders();
        if (hr != S_OK)
            ReportError(hr, this);
    }
}

int ShowOptionsDialog(QWidget *parent, bool disableReminders, OptionsEnvironment environment)
{
    // disableReminders reaches only the modal run; the modeless window is created without it.
    if (parent) {
        COptionsDlg dialog(std::move(environment), parent);
        return dialog.RunModal(disableReminders);
    }
    auto *dialog = new COptionsDlg(std::move(environment));
    dialog->CreateModeless();
    return 0;
}
