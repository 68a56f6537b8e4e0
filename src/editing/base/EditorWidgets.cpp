// Widgets the event and task editors share.
#include "editing/base/EditorWidgets.h"

#include "core/items/CalendarItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/Messages.h"
#include "core/system/PrintfText.h"
#include "editing/base/DialogEx.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/base/RecurrencePromptDlg.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/base/SectionHeading.h"
#include "editing/base/TextLengthValidator.h"
#include "editing/lists/CategoriesDlg.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/drawing/ImagePixelsQt.h"
#include "toolkit/style/MenuLook.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

namespace EditorWidgets {
// One row per item type with its small icon, and the type's own colours on the row as the views
// draw its items in them. A type without an icon keeps the icon's room so the names line up.
void FillTypeChoices(QComboBox &combo, const IItemTypeCatalog &types)
{
    // A catalog that is not a CItemTypeList still gets its names, but with blank icons and no
    // colours.
    const auto *list = dynamic_cast<const CItemTypeList *>(&types);
    const int iconSize = CItemTypeList::kSmallIconSize;
    combo.setIconSize(QSize(iconSize, iconSize));
    // An item whose type is gone (deleted, or never in this file) chooses no entry.
    combo.setPlaceholderText(EditingText(EditText::UndefinedType));
    QPixmap blank(iconSize, iconSize);
    blank.fill(Qt::transparent);
    // Row i stands for type i, so setItemData(i, ...) and the combo's index map straight to type
    // indices. This holds only when the combo starts empty.
    for (int i = 0; i < types.GetTypeCount(); ++i) {
        ItemTypeInfo info;
        types.GetTypeInfo(i, info);
        QPixmap icon = blank;
        ImagePixels large, small;
        // Only the small pixels are drawn; the large ones are filled because GetTypeIcons takes
        // both.
        if (list && list->GetTypeIcons(i, large, small)) {
            const CImageList &images = list->GetSmallImages();
            icon = PixmapFromPixels(small, images.GetImageWidth(), images.GetImageHeight());
        }
        combo.addItem(QIcon(icon), info.name);
        const CItemType *type = list ? list->GetType(i) : nullptr;
        // Only types flagged kFlagOwnColors colour their row; the others keep the combo's palette.
        if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
            combo.setItemData(i, ToQColor(type->GetFillColor()), Qt::BackgroundRole);
            combo.setItemData(i, ToQColor(type->GetTextColor()), Qt::ForegroundRole);
        }
    }
}

// Returns an empty icon when the catalog is not a CItemTypeList, the index is negative, or the
// type has no icons. Otherwise both sizes go into one QIcon so the window system can pick between
// them.
QIcon TypeWindowIcon(const IItemTypeCatalog &types, int index)
{
    const auto *list = dynamic_cast<const CItemTypeList *>(&types);
    ImagePixels large, small;
    if (!list || index < 0 || !list->GetTypeIcons(index, large, small))
        return {};
    QIcon icon;
    const CImageList &smallImages = list->GetSmallImages();
    const CImageList &largeImages = list->GetLargeImages();
    icon.addPixmap(PixmapFromPixels(small, smallImages.GetImageWidth(), smallImages.GetImageHeight()));
    icon.addPixmap(PixmapFromPixels(large, largeImages.GetImageWidth(), largeImages.GetImageHeight()));
    return icon;
}

// Draws the changed-occurrence glyph in `colour` on a transparent pixmap the size of the menu
// look's glyph cell.
QPixmap OccurrenceGlyph(const QColor &colour)
{
    constexpr int kChangedOccurrenceGlyph = 2;
    const QSize cell = CMenuLook::kGlyphCells[1];
    QPixmap pixmap(cell);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(colour);
    DrawItemGlyph(painter, kChangedOccurrenceGlyph, 0, 0, cell.width(), cell.height(), cell.width(),
                  CMenuLook::Instance());
    return pixmap;
}

// A one-line rich field for the subject: the notes field's behaviour at the height of a line.
void BeepUnknownPrefix()
{
    // Beeps through the message port when one is installed, otherwise through the toolkit.
    if (IMessagePort *port = GetMessagePort())
        port->Beep();
    else
        QApplication::beep();
}

// A single-line rich field with plain-text paste and no scroll bars.
CNotesEdit *MakeSubjectField(QWidget *parent, int maxLength)
{
    auto *edit = new CNotesEdit(parent, maxLength);
    edit->setObjectName(QStringLiteral("subject"));
    edit->SetPlainTextPaste(true);
    edit->SetSingleLine(true);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int line = edit->fontMetrics().lineSpacing();
    // The height is one line plus the document margin above and below plus 4. For example, a
    // 16-pixel line with a margin of 4 gives 16 + 8 + 4 = 28.
    edit->setFixedHeight(line + 2 * int(edit->document()->documentMargin()) + 4);
    return edit;
}

// The tooltip repeats the text, and the object name lets callers find the action with findChild.
QAction *ToolAction(QToolBar *bar, const QString &text, QStyle::StandardPixmap icon, const char *name,
                    bool checkable)
{
    QAction *action = bar->addAction(bar->style()->standardIcon(icon), text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    action->setToolTip(text);
    return action;
}

// Lays out the item toolbar on the left, a stretch, then OK and Cancel on the right. Only the
// buttons are wired; the caller connects the four actions. OK is made the default so Enter
// accepts.
QHBoxLayout *MakeFootRow(QDialog *dialog, ItemActions &actions, QPushButton *&ok)
{
    auto *row = new QHBoxLayout;
    auto *itemBar = new QToolBar(dialog);
    itemBar->setIconSize(QSize(16, 16));
    actions.print =
        ToolAction(itemBar, QObject::tr("Print"), QStyle::SP_FileDialogDetailedView, "print", false);
    actions.remove = ToolAction(itemBar, QObject::tr("Delete"), QStyle::SP_TrashIcon, "delete", false);
    itemBar->addSeparator();
    actions.hidden = ToolAction(itemBar, QObject::tr("Hidden Item"), QStyle::SP_DesktopIcon, "hidden", true);
    actions.locked =
        ToolAction(itemBar, QObject::tr("Locked Item"), QStyle::SP_DialogApplyButton, "locked", true);
    row->addWidget(itemBar);
    row->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    row->addWidget(buttons);
    return row;
}

QToolBar *MakeReminderBar(QWidget *parent, QAction *&topmost)
{
    auto *bar = new QToolBar(parent);
    bar->setIconSize(QSize(16, 16));
    // Checkable, so the caller reads and sets the topmost state from the action.
    topmost = ToolAction(bar, QObject::tr("Make the reminder window topmost"), QStyle::SP_TitleBarShadeButton,
                         "topmost", true);
    return bar;
}

// The notes get stretch 1 in `layout`, so they take the editor's spare height. The heading's
// mnemonic moves the focus to the notes through setBuddy.
CNotesEdit *AddNotesSection(QWidget *parent, QBoxLayout *layout, int maxLength)
{
    auto *heading = CSectionHeading::Create(QObject::tr("N&otes"), parent);
    layout->addWidget(heading);
    auto *notes = new CNotesEdit(parent, maxLength);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setMinimumHeight(90);
    heading->setBuddy(notes);
    layout->addWidget(notes, 1);
    return notes;
}

// The validator caps the text at maxLength, and the field takes the row's spare width.
void AddCategoriesRow(QWidget *parent, QBoxLayout *layout, int maxLength, QPushButton *&button,
                      QLineEdit *&field)
{
    auto *row = new QHBoxLayout;
    button = new QPushButton(QObject::tr("Cate&gories..."), parent);
    button->setObjectName(QStringLiteral("categoriesButton"));
    field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("categories"));
    CTextLengthValidator::Install(field, maxLength);
    row->addWidget(button);
    row->addWidget(field, 1);
    layout->addLayout(row);
}

void MakeSeriesButtons(QWidget *parent, QPushButton *&recurrence, QPushButton *&modifySeries)
{
    recurrence = new QPushButton(QObject::tr("&Recurrence..."), parent);
    recurrence->setObjectName(QStringLiteral("recurrence"));
    modifySeries = new QPushButton(QObject::tr("Modify the &series"), parent);
    modifySeries->setObjectName(QStringLiteral("modifySeries"));
    // Enter in the editor is OK even while one of them has the focus (as it has once the
    // Recurrence dialog closes): it never opens that dialog again.
    recurrence->setAutoDefault(false);
    modifySeries->setAutoDefault(false);
}

// Alongside read-only, sets the Base colour in all three colour groups: the Button colour when
// read-only, the standard Base colour otherwise. Taking it from the application palette for this
// widget means switching back restores the usual look. Widgets other than text and line edits get
// only the colour change.
void ShowTextReadOnly(QWidget &field, bool readOnly)
{
    if (auto *text = qobject_cast<QTextEdit *>(&field))
        text->setReadOnly(readOnly);
    else if (auto *line = qobject_cast<QLineEdit *>(&field))
        line->setReadOnly(readOnly);
    QPalette palette = field.palette();
    const QPalette standard = QApplication::palette(&field);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Base,
                         standard.brush(group, readOnly ? QPalette::Button : QPalette::Base));
    field.setPalette(palette);
}

void RestoreKeptSize(QWidget &window, const CCalendarItem &item)
{
    if (!item.HasFlag(CCalendarItem::FlagEditorWindowSize))
        return;
    const std::uint32_t packed = item.GetEditorWindowSize();
    // The low 16 bits are the width and the high 16 the height. For example, 0x01F40320 gives 800
    // × 500. A zero half leaves the size untouched.
    const QSize kept(int(packed & 0xFFFF), int(packed >> 16));
    if (kept.width() > 0 && kept.height() > 0)
        window.resize(kept.expandedTo(window.minimumSizeHint()));
}

// Cancel leaves the field alone and returns nullopt. OK writes the dialog's text into the field
// and returns it too. The gate is held during exec.
std::optional<QString> ChooseCategories(QWidget *parent, CMasterList *masterList, IFixedObjectStore *file,
                                        QLineEdit *field)
{
    CCategoriesDlg dialog(masterList, file, field->text(), parent);
    CReminderWindowsGate::Hold gate;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    field->setText(dialog.GetResult());
    return dialog.GetResult();
}

bool ConfirmDelete(QWidget *parent, const QString &subject, bool occurrence, int promptKind,
                   bool &oneOccurrence)
{
    // Reset first, so every false return leaves it false.
    oneOccurrence = false;
    if (occurrence) {
        CRecurrencePromptDlg prompt(promptKind, 1, subject, parent);
        CReminderWindowsGate::Hold gate;
        if (prompt.exec() != QDialog::Accepted)
            return false;
        // Choice 0 of the prompt means this occurrence only.
        oneOccurrence = prompt.GetChoice() == 0;
        return true;
    }
    // The subject is formatted into the program's delete question (58002), and only a Yes answer
    // confirms.
    const QString question = PrintfText(EditingText(EditText::DeleteItemQuestion), {subject});
    return ShowMessageBox(parent, true, question, MessageIcon::Warning, MessageButtons::YesNo) ==
           MessageResult::Yes;
}

// Setting window flags on a window that is already shown hides it, so the flags are set before
// either run. Only a modeless editor gets a minimize button.
int RunEditorWindow(CDialogEx &dialog, bool modal, bool topmost, const std::function<void()> &openRecurrence)
{
    if (!modal)
        dialog.setWindowFlag(Qt::WindowMinimizeButtonHint);
    if (topmost)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (modal) {
        // The zero-delay timer is queued before exec starts, so openRecurrence runs from the modal
        // event loop once the editor is up.
        if (openRecurrence)
            QTimer::singleShot(0, &dialog, openRecurrence);
        return dialog.RunModal(true);
    }
    dialog.CreateModeless();
    if (openRecurrence)
        QTimer::singleShot(0, &dialog, openRecurrence);
    // A modeless editor returns 0 at once; its outcome is not known here.
    return 0;
}

} // namespace EditorWidgets
