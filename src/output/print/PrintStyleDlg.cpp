// The print style options dialog's widgets.
#include "output/print/PrintStyleDlg.h"

#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "editing/base/DialogSupport.h"
#include "output/print/PrintFont.h"
#include "output/print/StylePageSetup.h"
#include "toolkit/controls/TimeComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds the page-setup callback for the whole process in a function-local static. It is empty
// until SetPageSetup gives it one, and while empty the Page Setup button falls back to
// RunDefaultPageSetup.
CPrintStyleDlg::PageSetupFn &PageSetup()
{
    static CPrintStyleDlg::PageSetupFn setup;
    return setup;
}

// Only the family, the size, the weight and the italic flag are taken from the chosen QFont; every
// other field of `base` is kept. The size is floored at 6, so a 4-point choice becomes 6, and so
// does the -1 that pointSize() returns for a font sized in pixels. Bold maps to weight 700 and
// anything else to 400.
LogFont FromQFont(const QFont &font, LogFont base)
{
    base.SetFaceName(font.family());
    base.height = std::max(6, font.pointSize());
    base.weight = font.bold() ? 700 : 400;
    base.italic = font.italic() ? 1 : 0;
    return base;
}
} // namespace

// Replaces the shared callback for every dialog opened afterwards; an empty function brings back
// the default page-setup dialog.
void CPrintStyleDlg::SetPageSetup(PageSetupFn setup)
{
    PageSetup() = std::move(setup);
}

// Opens a QPageSetupDialog on the style's stored layout and writes the layout back only when the
// user accepts; on Cancel the stored setup is left as it was.
void CPrintStyleDlg::RunDefaultPageSetup(int styleId, QWidget *parent)
{
    QPrinter printer;
    // The page setup opens on what the style prints on, margins measured from the paper's edge
    // as the job measures them.
    printer.setFullPage(true);
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    // The stored layout is loaded against the printer's default page size, with metric or inch
    // units chosen by the current locale's measurement system.
    printer.setPageLayout(CStylePageSetup::Load(styleId, printer.pageLayout().pageSize(), metric));
    QPageSetupDialog dialog(&printer, parent);
    // Reminder windows are switched off while the modal dialog runs and switched back on before
    // its result is acted on, whichever way it closed.
    EnableReminderWindows(false);
    const bool ok = dialog.exec() == QDialog::Accepted;
    EnableReminderWindows(true);
    if (ok)
        CStylePageSetup::Store(styleId, printer.pageLayout());
}

// Loads the style's options first, because every widget below is filled from m_options. It then
// builds the texts, fonts, options and items groups in that order and ends with Refresh, so the
// rule-driven enabled states and the font samples are right when the dialog first shows.
CPrintStyleDlg::CPrintStyleDlg(int styleId, IFixedObjectStore *file, bool readOnly, QWidget *parent,
                               bool showPreview)
    : QDialog(parent), m_options(styleId), m_file(file)
{
    ApplyReadingOrder(this);
    // A file path is passed only when the store is a CDataFile; any other store, or a null one,
    // passes an empty path.
    const auto *dataFile = dynamic_cast<const CDataFile *>(file);
    m_options.Load(file, readOnly, dataFile ? dataFile->GetPath() : QString());
    setWindowTitle(m_options.Caption());
    auto *layout = new QVBoxLayout(this);

    auto *textsBox = new QGroupBox(QStringLiteral("Header and footer"), this);
    auto *grid = new QGridLayout(textsBox);
    const QString rows[] = {QStringLiteral("Header"), QStringLiteral("Footer")};
    const QString cols[] = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(cols[c], textsBox), 0, c + 1);
    const CPrintStyle &t = m_options.texts;
    const char *textNames[6] = {"headerLeft", "headerCenter", "headerRight",
                                "footerLeft", "footerCenter", "footerRight"};
    const QString values[6] = {t.headerLeft, t.headerCenter, t.headerRight,
                               t.footerLeft, t.footerCenter, t.footerRight};
    // The six edits fill a 2×3 grid: row 1 + i / 3 and column 1 + i % 3, with row 0 holding the
    // column labels. For example i = 4 (footerCenter) lands in row 2, column 2, and at i = 0 and i
    // = 3 a bold row label is added in column 0.
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 0) {
            auto *label = new QLabel(rows[i / 3], textsBox);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            grid->addWidget(label, 1 + i / 3, 0);
        }
        m_texts[i] = new QLineEdit(values[i], textsBox);
        m_texts[i]->setObjectName(QLatin1String(textNames[i]));
        m_texts[i]->setEnabled(!readOnly);
        // The dialog filters each edit's events so that eventFilter can track which edit had the
        // focus last.
        m_texts[i]->installEventFilter(this);
        grid->addWidget(m_texts[i], 1 + i / 3, 1 + i % 3);
    }
    // Starts on the header's left text, so an insert button works even before any edit has had the
    // focus.
    m_lastText = m_texts[0];
    auto *inserts = new QHBoxLayout;
    struct InsertButton
    {
        const char *name, *tip, *field;
    };
    const InsertButton fields[] = {{"Calendar", "Insert Calendar Name", "[Current Calendar]"},
                                   {"Date", "Insert Date", "[Current Date]"},
                                   {"Time", "Insert Time", "[Current Time]"},
                                   {"Page", "Insert Page Number", "[Page #]"},
                                   {"Filter", "Insert Filter Name", "[Current Filter]"}};
    inserts->addWidget(new QLabel(QStringLiteral("Insert:"), textsBox));
    for (const auto &[name, tip, field] : fields) {
        auto *button = new QPushButton(QString::fromLatin1(name), textsBox);
        button->setToolTip(QString::fromLatin1(tip));
        // The buttons take no keyboard focus, so a click leaves the cursor in the text edit being
        // worked on.
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(!readOnly);
        const QString text = QString::fromLatin1(field);
        // Each button captures its own field text by value, and InsertField writes it at the
        // cursor of the last focused edit.
        connect(button, &QPushButton::clicked, this, [this, text] { InsertField(text); });
        inserts->addWidget(button);
    }
    inserts->addStretch();
    // The row of insert buttons goes in grid row 3 and spans all four columns, under both text
    // rows.
    grid->addLayout(inserts, 3, 0, 1, 4);
    layout->addWidget(textsBox);

    auto *fontsBox = new QGroupBox(QStringLiteral("Fonts"), this);
    auto *fontGrid = new QGridLayout(fontsBox);
    // Letters no option of any style takes ("Mo&de:", "Prin&t:" and "Print from&:" are theirs).
    const QString fontNames[] = {QStringLiteral("&Header font..."), QStringLiteral("Heading f&ont..."),
                                 QStringLiteral("Te&xt font..."), QStringLiteral("&Footer font...")};
    const char *sampleNames[] = {"headerFont", "headingFont", "textFont", "footerFont"};
    for (int i = 0; i < 4; ++i) {
        m_fontButtons[i] = new QPushButton(fontNames[i], fontsBox);
        m_fontSamples[i] = new QLabel(fontsBox);
        m_fontSamples[i]->setObjectName(QLatin1String(sampleNames[i]));
        fontGrid->addWidget(m_fontButtons[i], i, 0);
        fontGrid->addWidget(m_fontSamples[i], i, 1);
        // Each font button captures its index: 0 is the header, 1 the heading, 2 the text and 3
        // the footer font, the same order that Refresh and ChooseFont use.
        connect(m_fontButtons[i], &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
    }
    // Styles 262 (Table) and 64 (Memo) have no heading font, so its button and sample are disabled
    // for them.
    const bool heading = styleId != 262 && styleId != 64;
    m_fontButtons[1]->setEnabled(heading);
    m_fontSamples[1]->setEnabled(heading);
    layout->addWidget(fontsBox);

    // The layout choices of the calendar styles; other styles have none of them.
    auto *optionsBox = new QGroupBox(QStringLiteral("Options"), this);
    auto *form = new QFormLayout(optionsBox);
    auto *optionChecks = new QVBoxLayout;
    // Every combo is recorded under a short key in m_combos. Combo(), Gather and ControlOf find it
    // by that key, and a combo a style never adds is simply absent.
    auto addCombo = [&](const char *value, const QString &label, const QStringList &entries, int index) {
        auto *combo = new QComboBox(optionsBox);
        combo->addItems(entries);
        combo->setCurrentIndex(index);
        form->addRow(label, combo);
        m_combos.emplace_back(value, combo);
        return combo;
    };
    // Style 257 shows a single fixed, disabled entry. For style 258 the list runs "2 days" (index
    // 0) to "14 days" (index 12), with "Work week" at index 13, and daysIndex is used directly as
    // the index.
    if (styleId == 257) {
        addCombo("DIW", QStringLiteral("Print &as:"), {QStringLiteral("1 day")}, 0)->setEnabled(false);
    } else if (styleId == 258) {
        QStringList days;
        for (int n = 2; n <= 14; ++n)
            days << QStringLiteral("%1 days").arg(n);
        days << QStringLiteral("Work week");
        addCombo("DIW", QStringLiteral("Print &as:"), days, m_options.daysIndex);
    }
    if (m_options.IsDayOrMultiDay()) {
        // The six scale entries are indexed 0 to 5, and m_options.timeScale is that index.
        addCombo("TimeScale", QStringLiteral("Ti&me scale:"),
                 {QStringLiteral("5 minutes"), QStringLiteral("6 minutes"), QStringLiteral("10 minutes"),
                  QStringLiteral("15 minutes"), QStringLiteral("30 minutes"), QStringLiteral("60 minutes")},
                 m_options.timeScale);
        m_from = new CTimeComboBox(optionsBox);
        m_to = new CTimeComboBox(optionsBox);
        // Only the hour and minute are read back in Gather, so the times are placed on one fixed
        // date.
        m_from->SetTime(CDateTime(1899, 12, 30, m_options.printFrom.hour, m_options.printFrom.minute));
        m_to->SetTime(CDateTime(1899, 12, 30, m_options.printTo.hour, m_options.printTo.minute));
        form->addRow(QStringLiteral("Print from&:"), m_from);
        form->addRow(QStringLiteral("P&rint to:"), m_to);
    }
    if (styleId == 260) {
        // Index 0 is "Full month" and index n is "n weeks per page", for n from 1 to 10.
        QStringList weeks{QStringLiteral("Full month")};
        for (int n = 1; n <= 10; ++n)
            weeks << QStringLiteral("%1 weeks per page").arg(n);
        addCombo("SW", QStringLiteral("Print &as:"), weeks, m_options.monthIndex);
        addCombo(
            "VWD", QStringLiteral("Prin&t:"),
            {QStringLiteral("All days"), QStringLiteral("Weekdays only"), QStringLiteral("Weekends only")},
            m_options.daysShownIndex);
    }
    // Unlike the item checks, these checks are not connected to toggled, so changing one does not
    // re-run the rules until Gather is called.
    auto addOptionCheck = [&](const char *value, const QString &text, bool on) {
        auto *check = new QCheckBox(text, optionsBox);
        check->setChecked(on);
        optionChecks->addWidget(check);
        m_checks.emplace_back(value, check);
    };
    if (styleId == 260)
        addOptionCheck("P2", QStringLiteral("Print on t&wo pages"), m_options.twoPages);
    if (styleId == 261)
        addOptionCheck("SWN", QStringLiteral("Print week &numbers"), m_options.weekNumbers);
    if (m_options.IsCalendarStyle()) {
        // "Print &as:" takes A on the Multi-day and Month pages.
        addOptionCheck("PC", QStringLiteral("Print m&ini-calendars"), m_options.miniCalendars);
        addOptionCheck("PTP", QStringLiteral("Print Tas&kPad"), m_options.taskPad);
        // Changing the mode re-reads every widget, applies the option rules and re-syncs the
        // checks that depend on them.
        QComboBox *mode = addCombo("OS", QStringLiteral("Mo&de:"),
                                   {QStringLiteral("Single-line mode"), QStringLiteral("Multi-line mode")},
                                   m_options.modeIndex);
        // The day styles always print their items over several lines.
        mode->setEnabled(!m_options.IsDayOrMultiDay());
        connect(mode, &QComboBox::currentIndexChanged, this, [this] {
            Gather();
            m_options.ApplyRules();
            Refresh();
        });
    }
    form->addRow(optionChecks);
    // The group is hidden when the style added no combo and no check to it.
    optionsBox->setVisible(!m_combos.empty() || !optionChecks->isEmpty());

    auto *itemsBox = new QGroupBox(QStringLiteral("Items"), this);
    auto *items = new QVBoxLayout(itemsBox);
    // Every toggle re-reads all the widgets and applies the rules. Refresh then blocks the signals
    // of the checks it sets, so its own changes do not start this handler again.
    auto addCheck = [&](const char *value, const QString &text, bool on) {
        auto *check = new QCheckBox(text, itemsBox);
        check->setChecked(on);
        items->addWidget(check);
        m_checks.emplace_back(value, check);
        connect(check, &QCheckBox::toggled, this, [this] {
            Gather();
            m_options.ApplyRules();
            Refresh();
        });
    };
    // Style 32 is Details, and it shares the time, type, category and notes checks with the
    // calendar styles.
    if (m_options.IsCalendarStyle() || styleId == 32) {
        addCheck("PT", QStringLiteral("Print &start time"), m_options.printStartTime);
        addCheck("PE", QStringLiteral("Print &end time"), m_options.printEndTime);
        addCheck("IT", QStringLiteral("Print item t&ypes"), m_options.itemTypes);
        addCheck("CG", QStringLiteral("Print cate&gories"), m_options.categories);
        addCheck("SN", QStringLiteral("Print &notes"), m_options.notes);
    }
    if (styleId == 262)
        addCheck("PI", QStringLiteral("Print &images"), m_options.images);
    // Neither Details (32) nor Memo (64) offers colour printing.
    if (styleId != 32 && styleId != 64)
        addCheck("C", QStringLiteral("Print in &color"), m_options.printInColour);
    if (m_options.IsCalendarStyle() || styleId == 262)
        addCheck("B", QStringLiteral("Print &background"), m_options.background);
    itemsBox->setVisible(!items->isEmpty());
    // Options and items side by side: stacked, the day styles' dialog outgrew a 768-pixel screen.
    auto *choices = new QHBoxLayout;
    choices->addWidget(optionsBox, 0, Qt::AlignTop);
    choices->addWidget(itemsBox, 0, Qt::AlignTop);
    layout->addLayout(choices);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter and Escape press OK and Cancel; letters a desktop theme might give them would clash
    // with the options' own ("Print in &color").
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // Each letter is taken once on the page: G is "Print cate&gories".
    auto *pageSetup = buttons->addButton(QStringLiteral("Page Set&up..."), QDialogButtonBox::ActionRole);
    pageSetup->setObjectName(QStringLiteral("pageSetup"));
    // An injected callback takes precedence; without one the built-in page-setup dialog is shown.
    connect(pageSetup, &QPushButton::clicked, this, [this] {
        if (PageSetup())
            PageSetup()(m_options.StyleId(), this);
        else
            RunDefaultPageSetup(m_options.StyleId(), this);
    });
    if (showPreview) {
        // Only added when the caller asked for a preview button; otherwise m_previewButton is
        // never set.
        m_previewButton = buttons->addButton(QStringLiteral("Print Pre&view"), QDialogButtonBox::ActionRole);
        m_previewButton->setObjectName(QStringLiteral("printPreview"));
        // The options are taken as with OK, then the caller shows the preview.
        connect(m_previewButton, &QPushButton::clicked, this, [this] {
            // The flag is set before accept() because accept() may keep the dialog open when a
            // field must be corrected. In that case result() is not Accepted, so the flag is
            // cleared again.
            m_previewRequested = true;
            accept();
            if (result() != QDialog::Accepted)
                m_previewRequested = false;
        });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintStyleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintStyleDlg::reject);
    layout->addWidget(buttons);
    // The rule-dependent checks and the font samples get their first sync here, after every widget
    // exists.
    Refresh();
}

// A FocusIn on any of the six edits makes that edit the target of the insert buttons. The event is
// always passed on to QDialog unchanged.
bool CPrintStyleDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The insert buttons write into the text edit that had the focus last.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit *edit : m_texts)
            if (watched == edit)
                m_lastText = edit;
    return QDialog::eventFilter(watched, event);
}

// A linear search by key name; it returns nullptr when the current style never added that check,
// which is why Refresh's sync tests the result.
QCheckBox *CPrintStyleDlg::Check(const char *value) const
{
    for (const auto &[name, check] : m_checks)
        if (qstrcmp(name, value) == 0)
            return check;
    return nullptr;
}

// A linear search by key; it returns nullptr for a combo the style does not show.
QComboBox *CPrintStyleDlg::Combo(const char *value) const
{
    for (const auto &[name, combo] : m_combos)
        if (qstrcmp(name, value) == 0)
            return combo;
    return nullptr;
}

// Maps the field that Save reports as wrong to the widget to focus. It gives nullptr for None and
// for any field whose widget this style lacks.
QWidget *CPrintStyleDlg::ControlOf(CPrintStyleOptions::Field field) const
{
    using F = CPrintStyleOptions::Field;
    switch (field) {
    case F::TimeScale:
        return Combo("TimeScale");
    case F::PrintFrom:
        return m_from;
    case F::PrintTo:
        return m_to;
    case F::DaysCombo:
        return Combo("DIW");
    case F::MonthCombo:
        return Combo("SW");
    case F::DaysShownCombo:
        return Combo("VWD");
    case F::ModeCombo:
        return Combo("OS");
    case F::None:
        break;
    }
    return nullptr;
}

// Nothing is inserted when the edits are disabled (a read-only file). QLineEdit::insert replaces
// any selected text, and the focus is handed back to the edit.
void CPrintStyleDlg::InsertField(const QString &field)
{
    if (m_lastText && m_lastText->isEnabled()) {
        m_lastText->insert(field);
        m_lastText->setFocus();
    }
}

// The size is the absolute value of the height, so a height of -10 shows as "(10 pt.)".
QString CPrintStyleDlg::FontText(const LogFont &font) const
{
    // The family the text is drawn in: a face this system lacks is named as its stand-in.
    return QStringLiteral("%1 (%2 pt.)")
        .arg(QFontInfo(PrintFontOf(font)).family())
        .arg(std::abs(font.height));
}

// Copies the state of every widget back into m_options, so it runs before the rules are applied
// and before a save. Checks are matched by their key, and combos only where the style created
// them.
void CPrintStyleDlg::Gather()
{
    for (const auto &[name, check] : m_checks) {
        const bool on = check->isChecked();
        const QByteArray n(name);
        if (n == "PT")
            m_options.printStartTime = on;
        else if (n == "PE")
            m_options.printEndTime = on;
        else if (n == "IT")
            m_options.itemTypes = on;
        else if (n == "CG")
            m_options.categories = on;
        else if (n == "SN")
            m_options.notes = on;
        else if (n == "PI")
            m_options.images = on;
        else if (n == "C")
            m_options.printInColour = on;
        else if (n == "B")
            m_options.background = on;
        else if (n == "P2")
            m_options.twoPages = on;
        else if (n == "SWN")
            m_options.weekNumbers = on;
        else if (n == "PC")
            m_options.miniCalendars = on;
        else if (n == "PTP")
            m_options.taskPad = on;
    }
    // Only style 258's combo carries a choice; style 257's single disabled entry is never read
    // back.
    if (m_options.StyleId() == 258)
        m_options.daysIndex = Combo("DIW")->currentIndex();
    if (QComboBox *scale = Combo("TimeScale"))
        m_options.timeScale = scale->currentIndex();
    // A time typed and not yet left counts as it stands.
    const auto timeOf = [](CTimeComboBox *combo) {
        combo->CommitText();
        CDateTime time;
        if (!combo->GetTime(time) || time.GetStatus() != CDateTime::valid)
            return CPrintStyleOptions::Time{};
        return CPrintStyleOptions::Time{time.GetHour(), time.GetMinute()};
    };
    // Only the day styles create the two time combos.
    if (m_from && m_to) {
        m_options.printFrom = timeOf(m_from);
        m_options.printTo = timeOf(m_to);
    }
    if (QComboBox *month = Combo("SW"))
        m_options.monthIndex = month->currentIndex();
    if (QComboBox *shown = Combo("VWD"))
        m_options.daysShownIndex = shown->currentIndex();
    if (QComboBox *mode = Combo("OS"))
        m_options.modeIndex = mode->currentIndex();
    CPrintStyle &t = m_options.texts;
    QString *fields[6] = {&t.headerLeft, &t.headerCenter, &t.headerRight,
                          &t.footerLeft, &t.footerCenter, &t.footerRight};
    for (int i = 0; i < 6; ++i)
        *fields[i] = m_texts[i]->text();
}

// Re-syncs only the end-time, background and notes checks, whose value and enabled state the
// option rules can change, and redraws the four font samples in their print fonts.
void CPrintStyleDlg::Refresh()
{
    // Signals are blocked while a check is set, so the addCheck handler does not run Gather and
    // the rules again.
    auto sync = [this](const char *value, bool on, bool enabled) {
        if (QCheckBox *check = Check(value)) {
            const QSignalBlocker block(check);
            check->setChecked(on);
            check->setEnabled(enabled);
        }
    };
    sync("PE", m_options.printEndTime, m_options.EndTimeEnabled());
    sync("B", m_options.background, m_options.BackgroundEnabled());
    sync("SN", m_options.notes, m_options.NotesEnabled());
    const LogFont *fonts[4] = {&m_options.headerFont, &m_options.headingFont, &m_options.textFont,
                               &m_options.footerFont};
    for (int i = 0; i < 4; ++i) {
        m_fontSamples[i]->setText(FontText(*fonts[i]));
        m_fontSamples[i]->setFont(PrintFontOf(*fonts[i]));
    }
}

void CPrintStyleDlg::ChooseFont(int index)
{
    LogFont *fonts[4] = {&m_options.headerFont, &m_options.headingFont, &m_options.textFont,
                         &m_options.footerFont};
    // On Cancel the font is left unchanged and the samples are not redrawn.
    bool ok = false;
    EnableReminderWindows(false);
    const QFont chosen = QFontDialog::getFont(&ok, PrintFontOf(*fonts[index]), this);
    EnableReminderWindows(true);
    if (!ok)
        return;
    *fonts[index] = FromQFont(chosen, *fonts[index]);
    Refresh();
}

// Gathers the widgets and saves. If the save fails, the warning is shown when there is one. When
// Save names a field, its control gets the focus and the dialog stays open. Any other failure
// still closes the dialog as accepted.
void CPrintStyleDlg::accept()
{
    Gather();
    CPrintStyleOptions::Field field = CPrintStyleOptions::Field::None;
    QString warning;
    if (!m_options.Save(m_file, field, warning)) {
        if (!warning.isEmpty())
            ShowMessageBox(this, true, warning, MessageIcon::Warning);
        // A field to correct keeps the dialog open; texts that could not be stored are
        // reported, and the other settings are kept.
        if (field != CPrintStyleOptions::Field::None) {
            if (QWidget *control = ControlOf(field))
                control->setFocus();
            return;
        }
    }
    QDialog::accept();
}
