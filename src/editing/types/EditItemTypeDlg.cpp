// The item type editor's window.
#include "editing/types/EditItemTypeDlg.h"

#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/base/SectionHeading.h"
#include "editing/base/TextLengthValidator.h"
#include "editing/types/ChangeIconDlg.h"
#include "editing/types/ItemTypeFontDialog.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

CEditItemTypeDlg::SoundDialogFn &SoundDialog()
{
    // A function-local static shared by every editor: it stays empty until SetSoundDialog is
    // called, and while it is empty ChangeSound falls back to a plain file dialog.
    static CEditItemTypeDlg::SoundDialogFn dialog;
    return dialog;
}

QFont FontOfRecord(const LogFont &lf, int dpi, const QFont &standard)
{
    // The record's fields override the standard font one by one. An empty face keeps the standard
    // family, and a weight of 700 or more is bold, so 600 shows as normal.
    QFont font = standard;
    if (!lf.FaceName().isEmpty())
        font.setFamily(lf.FaceName());
    // A record without a size takes the standard size, never one point.
    if (CItemTypeEditor::HasFontSize(lf))
        font.setPointSize(std::max(1, FontPointsFromHeight(lf.height, dpi)));
    font.setWeight(lf.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    return font;
}

LogFont RecordOfFont(const QFont &font, int dpi, const LogFont &before)
{
    // Fields not set below, such as the character set, come unchanged from the record passed in.
    LogFont lf = before;
    // pointSizeF is -1 for a font sized in pixels, which then falls back to 9 points; otherwise
    // the size is rounded, so 10.5 becomes 11.
    const int points = font.pointSizeF() > 0 ? int(std::lround(font.pointSizeF())) : 9;
    lf.height = FontHeightFromPoints(points, dpi);
    lf.width = 0;
    lf.weight = font.bold() ? 700 : 400;
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    lf.SetFaceName(font.family());
    return lf;
}

} // namespace

void CEditItemTypeDlg::SetSoundDialog(SoundDialogFn dialog)
{
    // The hook takes effect for every editor that asks for a sound after this call.
    SoundDialog() = std::move(dialog);
}

CEditItemTypeDlg::CEditItemTypeDlg(const QStringList &typeNames, const CItemType &type, int index,
                                   const ImagePixels &smallIcon, const ImagePixels &largeIcon,
                                   QWidget *parent)
    : QDialog(parent), m_editor(typeNames, type, index), m_small(smallIcon), m_large(largeIcon)
{
    setObjectName(QStringLiteral("EditItemTypeDlg"));
    setWindowTitle(tr("Edit Item Type"));
    ApplyReadingOrder(this);
    BuildForm();
}

int CEditItemTypeDlg::Dpi() const
{
    // Falls back to 96 when the widget reports no logical DPI, so font size conversions never
    // divide by zero.
    return logicalDpiY() > 0 ? logicalDpiY() : 96;
}

void CEditItemTypeDlg::BuildForm()
{
    const CItemType &type = m_editor.Type();
    // The checks are read from the type's flags once, only to set the initial state of the boxes.
    const ItemTypeChecks checks = m_editor.ChecksFromFlags();
    auto *layout = new QVBoxLayout(this);

    // Name and icon.
    auto *top = new QGridLayout;
    auto *nameLabel = new QLabel(tr("&Name:"), this);
    m_name = new QLineEdit(type.GetName(), this);
    m_name->setObjectName(QStringLiteral("name"));
    // The validator keeps the name within kMaxNameLength characters as it is typed.
    CTextLengthValidator::Install(m_name, CItemType::kMaxNameLength);
    nameLabel->setBuddy(m_name);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("icon"));
    // The label is sized for the large icon but shows the small image, centred in it.
    m_icon->setFixedSize(CIconSource::kLarge, CIconSource::kLarge);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setPixmap(QPixmap::fromImage(IconImage(m_small, CIconSource::kSmall)));
    auto *changeIcon = new QPushButton(tr("Change &Icon..."), this);
    changeIcon->setObjectName(QStringLiteral("changeIcon"));
    top->addWidget(nameLabel, 0, 0);
    top->addWidget(m_name, 0, 1, 1, 3);
    top->addWidget(m_icon, 1, 1);
    top->addWidget(changeIcon, 1, 2);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);

    // Reminder.
    layout->addWidget(CSectionHeading::Create(tr("Reminder"), this));
    auto *reminderRow = new QHBoxLayout;
    auto *leadLabel = new QLabel(tr("Default &reminder:"), this);
    m_lead = CEditorFields::CreateDurationField(this, QStringLiteral("reminderLead"), true);
    m_lead->setMinimumContentsLength(12);
    CEditorFields::SetDuration(m_lead, type.GetReminderLead());
    leadLabel->setBuddy(m_lead);
    reminderRow->addWidget(leadLabel);
    reminderRow->addWidget(m_lead);
    reminderRow->addWidget(new QLabel(tr("before"), this));
    reminderRow->addStretch();
    layout->addLayout(reminderRow);
    m_noWindowAfter = new QCheckBox(tr("Do not show the reminder when the item's &time is over"), this);
    m_noWindowAfter->setObjectName(QStringLiteral("noWindowAfter"));
    m_noWindowAfter->setChecked(checks.noWindowAfterTime);
    m_synchronise = new QCheckBox(tr("Synchronise with &handheld"), this);
    m_synchronise->setObjectName(QStringLiteral("synchronise"));
    m_synchronise->setChecked(checks.synchronise);
    // No handheld module exists on this platform (its menu is left out too): the box is not
    // offered, and the type keeps the flag a file may carry from elsewhere.
    m_synchronise->setVisible(false);
    m_busyDays = new QCheckBox(tr("Display items in the &Date Navigator"), this);
    m_busyDays->setObjectName(QStringLiteral("busyDays"));
    m_busyDays->setChecked(checks.busyDays);
    layout->addWidget(m_noWindowAfter);
    layout->addWidget(m_synchronise);
    layout->addWidget(m_busyDays);

    // Reminder window look.
    layout->addWidget(CSectionHeading::Create(tr("Reminder window"), this));
    auto *look = new QGridLayout;
    m_ownColors = new QCheckBox(tr("Use custom &colours"), this);
    m_ownColors->setObjectName(QStringLiteral("ownColors"));
    m_ownColors->setChecked(checks.ownColors);
    m_textLabel = new QLabel(tr("Te&xt:"), this);
    // A type that never had colours of its own holds black on black: custom colours start from
    // the standard reminder window look instead, so that switching them on shows readable text.
    if (type.GetTextColor() == type.GetFillColor()) {
        m_editor.Type().SetTextColor(FromQColor(palette().color(QPalette::WindowText)));
        m_editor.Type().SetFillColor(FromQColor(palette().color(QPalette::Button)));
    }
    m_textColor = new CColorButton(this);
    m_textColor->setObjectName(QStringLiteral("textColor"));
    m_textColor->SetColor(m_editor.Type().GetTextColor());
    m_textLabel->setBuddy(m_textColor);
    m_backLabel = new QLabel(tr("&Background:"), this);
    m_backColor = new CColorButton(this);
    m_backColor->setObjectName(QStringLiteral("backColor"));
    m_backColor->SetColor(m_editor.Type().GetFillColor());
    m_backLabel->setBuddy(m_backColor);
    m_ownFont = new QCheckBox(tr("Use custom &font"), this);
    m_ownFont->setObjectName(QStringLiteral("ownFont"));
    m_ownFont->setChecked(checks.ownFont);
    // StartOwnFont only changes the type's font record, so it can run before the font button
    // exists.
    if (checks.ownFont)
        StartOwnFont();
    m_fontButton = new QPushButton(tr("Change f&ont..."), this);
    m_fontButton->setObjectName(QStringLiteral("changeFont"));
    look->addWidget(m_ownColors, 0, 0);
    look->addWidget(m_textLabel, 0, 1);
    look->addWidget(m_textColor, 0, 2);
    look->addWidget(m_backLabel, 0, 3);
    look->addWidget(m_backColor, 0, 4);
    look->addWidget(m_ownFont, 1, 0);
    look->addWidget(m_fontButton, 1, 1, 1, 2);
    look->setColumnStretch(5, 1);
    layout->addLayout(look);
    m_sample = new QLabel(this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setAutoFillBackground(true);
    m_sample->setMinimumHeight(48);
    layout->addWidget(m_sample);

    // Sound.
    auto *soundRow = new QHBoxLayout;
    auto *soundLabel = new QLabel(tr("Sound:"), this);
    m_sound = new QLineEdit(CItemTypeEditor::SoundText(type.GetSound()), this);
    m_sound->setObjectName(QStringLiteral("sound"));
    m_sound->setReadOnly(true);
    auto *soundButton = new QPushButton(tr("&Sound..."), this);
    soundButton->setObjectName(QStringLiteral("soundButton"));
    soundRow->addWidget(soundLabel);
    soundRow->addWidget(m_sound, 1);
    soundRow->addWidget(soundButton);
    layout->addLayout(soundRow);

    layout->addWidget(MakeOkCancel(this));

    connect(changeIcon, &QPushButton::clicked, this, &CEditItemTypeDlg::ChangeIcon);
    connect(m_textColor, &QPushButton::clicked, this, [this] { ChooseColor(false); });
    connect(m_backColor, &QPushButton::clicked, this, [this] { ChooseColor(true); });
    connect(m_fontButton, &QPushButton::clicked, this, &CEditItemTypeDlg::ChangeFont);
    connect(soundButton, &QPushButton::clicked, this, &CEditItemTypeDlg::ChangeSound);
    connect(m_ownColors, &QCheckBox::toggled, this, [this] {
        RefreshStates();
        RefreshSample();
    });
    connect(m_ownFont, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            StartOwnFont();
        RefreshStates();
        RefreshSample();
    });
    // Sets the initial enabled states and sample, since toggled does not fire for the states set
    // above.
    RefreshStates();
    RefreshSample();
}

void CEditItemTypeDlg::RefreshStates()
{
    const bool colors = m_ownColors->isChecked();
    m_textColor->setEnabled(colors);
    m_backColor->setEnabled(colors);
    m_textLabel->setEnabled(colors);
    m_backLabel->setEnabled(colors);
    // The font button follows only the custom font box, while the colour buttons and their labels
    // follow the custom colours box.
    m_fontButton->setEnabled(m_ownFont->isChecked());
}

void CEditItemTypeDlg::StartOwnFont()
{
    // A type that never had a font of its own starts from the standard font at its size.
    CItemType &type = m_editor.Type();
    // A font record that has a size is kept as it is, so switching the box off and on again does
    // not reset a chosen font.
    if (!CItemTypeEditor::HasFontSize(type.GetFont()))
        type.SetFont(RecordOfFont(font(), Dpi(), LogFont()));
}

QFont CEditItemTypeDlg::SampleFont() const
{
    // Without a custom font the sample is drawn in the dialog's own font.
    return m_ownFont->isChecked() ? FontOfRecord(m_editor.Type().GetFont(), Dpi(), font()) : font();
}

QString CEditItemTypeDlg::SampleText() const
{
    // The record described is the type's own font or the dialog font converted at this DPI, the
    // same choice SampleFont makes.
    LogFont shown =
        m_ownFont->isChecked() ? m_editor.Type().GetFont() : RecordOfFont(font(), Dpi(), LogFont());
    // The family the sample is really drawn in: a stored face this system lacks is replaced.
    shown.SetFaceName(QFontInfo(SampleFont()).family());
    return CItemTypeEditor::FontSampleText(shown, Dpi());
}

void CEditItemTypeDlg::RefreshSample()
{
    const CItemType &type = m_editor.Type();
    QPalette palette = m_sample->palette();
    if (m_ownColors->isChecked()) {
        palette.setColor(QPalette::Window, ToQColor(type.GetFillColor()));
        palette.setColor(QPalette::WindowText, ToQColor(type.GetTextColor()));
    } else {
        palette.setColor(QPalette::Window, this->palette().color(QPalette::Button));
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    }
    m_sample->setPalette(palette);
    m_sample->setFont(SampleFont());
    m_sample->setText(SampleText());
}

bool CEditItemTypeDlg::TakeIcon(const QString &path, int index)
{
    ImagePixels small, large;
    // Both sizes must load; otherwise the icons and picture stay as they were and false is
    // returned.
    if (!LoadIconFromFile(path, index, small, large) || small.empty() || large.empty())
        return false;
    m_small = std::move(small);
    m_large = std::move(large);
    m_icon->setPixmap(QPixmap::fromImage(IconImage(m_small, CIconSource::kSmall)));
    return true;
}

void CEditItemTypeDlg::ChangeIcon()
{
    CChangeIconDlg dialog(this);
    // A failed load from the chosen source leaves the icon as it was, without a message.
    if (RunModalDialog(dialog) == QDialog::Accepted)
        TakeIcon(dialog.GetPath(), dialog.GetIndex());
}

void CEditItemTypeDlg::TakeTextColor(COLORREF colour)
{
    CItemType &type = m_editor.Type();
    type.SetTextColor(colour);
    // Choosing a colour switches on custom colours in both the type flags and the box. The box's
    // toggled handler refreshes the states, but the sample is refreshed here too because no signal
    // fires when the box was already checked.
    type.SetFlags(type.GetFlags() | CItemType::kFlagOwnColors);
    m_textColor->SetColor(colour);
    m_ownColors->setChecked(true);
    RefreshSample();
}

void CEditItemTypeDlg::TakeBackColor(COLORREF colour)
{
    CItemType &type = m_editor.Type();
    type.SetFillColor(colour);
    type.SetFlags(type.GetFlags() | CItemType::kFlagOwnColors);
    m_backColor->SetColor(colour);
    m_ownColors->setChecked(true);
    RefreshSample();
}

void CEditItemTypeDlg::ChooseColor(bool background)
{
    // The custom colours go with this editing: kept from a colour dialog's OK, stored with the
    // editor's OK, and never from a Cancel of either.
    CItemTypeEditor::CustomColors &custom = m_editor.Custom();
    // The 16 custom slots of QColorDialog are application-wide, so they are loaded from this
    // editing session before the dialog opens.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[std::size_t(i)]));
    const CItemType &type = m_editor.Type();
    const COLORREF start = background ? type.GetFillColor() : type.GetTextColor();
    QColorDialog dialog(ToQColor(start), this);
    dialog.setObjectName(QStringLiteral("colorDialog"));
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return;
    // The slots are copied back only after OK, so a cancelled colour dialog keeps the earlier
    // custom colours.
    for (int i = 0; i < 16; ++i)
        custom[std::size_t(i)] = FromQColor(QColorDialog::customColor(i));
    const COLORREF chosen = FromQColor(dialog.selectedColor());
    if (background)
        TakeBackColor(chosen);
    else
        TakeTextColor(chosen);
}

bool CEditItemTypeDlg::TakeFont(const QFont &chosen)
{
    // A size the editor does not offer is said, not changed.
    const QString problem = CItemTypeEditor::FontSizeProblem(int(std::lround(chosen.pointSizeF())));
    if (!problem.isEmpty()) {
        ShowWarningText(problem, this);
        return false;
    }
    CItemType &type = m_editor.Type();
    // The previous record is the base, so fields that RecordOfFont does not set survive a font
    // change.
    type.SetFont(RecordOfFont(chosen, Dpi(), type.GetFont()));
    type.SetFlags(type.GetFlags() | CItemType::kFlagOwnFont);
    m_ownFont->setChecked(true);
    RefreshSample();
    return true;
}

void CEditItemTypeDlg::ChangeFont()
{
    // The font dialog opens on the sample's font, which is the current custom font or the dialog
    // font.
    CItemTypeFontDialog dialog(SampleFont(), this);
    if (RunModalDialog(dialog) == QDialog::Accepted)
        TakeFont(dialog.selectedFont());
}

void CEditItemTypeDlg::ChangeSound()
{
    CReminderSound sound = m_editor.Type().GetSound();
    bool changed = false;
    if (SoundDialog()) {
        // The hook edits the sound in place and returns whether it changed; a false result
        // discards any edits.
        changed = SoundDialog()(sound, this);
    } else {
        const QString file = QFileDialog::getOpenFileName(this, tr("Sound"), QString(), tr("Sounds (*.wav)"));
        if (!file.isEmpty()) {
            // The fallback can only pick a WAV file, which becomes the sound in file mode.
            sound.SetMode(CReminderSound::SoundFile);
            sound.SetPath(file);
            changed = true;
        }
    }
    if (!changed)
        return;
    m_editor.Type().SetSound(sound);
    m_sound->setText(CItemTypeEditor::SoundText(sound));
}

void CEditItemTypeDlg::accept()
{
    // CheckName returns a message id, with 0 meaning the name is accepted; a refusal focuses the
    // name field and keeps the dialog open.
    const int problem = m_editor.CheckName(m_name->text());
    if (problem != 0) {
        m_name->setFocus();
        ShowWarningText(EditingText(problem), this);
        return;
    }
    // The typed duration is committed before it is checked, so text still being edited is not
    // missed.
    CEditorFields::CommitText(m_lead);
    CDateSpan lead;
    if (const int problem = CEditorFields::DurationProblem(m_lead)) {
        m_lead->setFocus();
        ShowWarningText(EditingText(problem), this);
        return;
    }
    CEditorFields::GetDuration(m_lead, lead);
    ItemTypeChecks checks;
    checks.ownColors = m_ownColors->isChecked();
    checks.ownFont = m_ownFont->isChecked();
    checks.noWindowAfterTime = m_noWindowAfter->isChecked();
    // The hidden synchronise box still reports its initial state, so Apply keeps the flag the type
    // came with.
    checks.synchronise = m_synchronise->isChecked();
    checks.busyDays = m_busyDays->isChecked();
    // Apply runs only after both checks pass, with the name, lead time and all the boxes.
    m_editor.Apply(m_name->text(), lead, checks);
    QDialog::accept();
}
