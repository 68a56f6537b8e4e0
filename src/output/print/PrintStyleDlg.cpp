// The print style options dialog's widgets.
#include "output/print/PrintStyleDlg.h"

#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "output/print/StylePageSetup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QFontInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
CPrintStyleDlg::PageSetupFn &PageSetup()
{
    static CPrintStyleDlg::PageSetupFn setup;
    return setup;
}

QFont ToQFont(const LogFont &f)
{
    QFont font(f.FaceName());
    font.setPointSize(std::max(6, std::abs(f.height)));
    font.setBold(f.weight >= 700);
    font.setItalic(f.italic != 0);
    return font;
}

LogFont FromQFont(const QFont &font, LogFont base)
{
    base.SetFaceName(font.family());
    base.height = std::max(6, font.pointSize());
    base.weight = font.bold() ? 700 : 400;
    base.italic = font.italic() ? 1 : 0;
    return base;
}
} // namespace

void CPrintStyleDlg::SetPageSetup(PageSetupFn setup)
{
    PageSetup() = std::move(setup);
}

void CPrintStyleDlg::RunDefaultPageSetup(int styleId, QWidget *parent)
{
    QPrinter printer;
    // The page setup opens on what the style prints on, margins measured from the paper's edge
    // as the job measures them.
    printer.setFullPage(true);
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    printer.setPageLayout(CStylePageSetup::Load(styleId, printer.pageLayout().pageSize(), metric));
    QPageSetupDialog dialog(&printer, parent);
    EnableReminderWindows(false);
    const bool ok = dialog.exec() == QDialog::Accepted;
    EnableReminderWindows(true);
    if (ok)
        CStylePageSetup::Store(styleId, printer.pageLayout());
}

CPrintStyleDlg::CPrintStyleDlg(int styleId, IFixedObjectStore *file, bool readOnly, QWidget *parent,
                               bool showPreview)
    : QDialog(parent), m_options(styleId), m_file(file)
{
    m_options.Load(file, readOnly);
    setWindowTitle(m_options.Caption());
    auto *layout = new QVBoxLayout(this);

    auto *textsBox = new QGroupBox(QStringLiteral("Header and footer"), this);
    auto *grid = new QGridLayout(textsBox);
    const QString rows[] = {QStringLiteral("Header"), QStringLiteral("Footer")};
    const QString cols[] = {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(cols[c], textsBox), 0, c + 1);
    const CPrintStyle &t = m_options.texts;
    const QString values[6] = {t.headerLeft, t.headerCenter, t.headerRight,
                               t.footerLeft, t.footerCenter, t.footerRight};
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 0) {
            auto *label = new QLabel(rows[i / 3], textsBox);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            grid->addWidget(label, 1 + i / 3, 0);
        }
        m_texts[i] = new QLineEdit(values[i], textsBox);
        m_texts[i]->setEnabled(!readOnly);
        m_texts[i]->installEventFilter(this);
        grid->addWidget(m_texts[i], 1 + i / 3, 1 + i % 3);
    }
    m_lastText = m_texts[0];
    auto *inserts = new QHBoxLayout;
    const std::pair<const char *, const char *> fields[] = {{"Calendar", "[Current Calendar]"},
                                                            {"Date", "[Current Date]"},
                                                            {"Time", "[Current Time]"},
                                                            {"Page", "[Page #]"},
                                                            {"Filter", "[Current Filter]"}};
    inserts->addWidget(new QLabel(QStringLiteral("Insert:"), textsBox));
    for (const auto &[name, field] : fields) {
        auto *button = new QPushButton(QString::fromLatin1(name), textsBox);
        button->setToolTip(QStringLiteral("Insert %1").arg(QString::fromLatin1(name)));
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(!readOnly);
        const QString text = QString::fromLatin1(field);
        connect(button, &QPushButton::clicked, this, [this, text] { InsertField(text); });
        inserts->addWidget(button);
    }
    inserts->addStretch();
    grid->addLayout(inserts, 3, 0, 1, 4);
    layout->addWidget(textsBox);

    auto *fontsBox = new QGroupBox(QStringLiteral("Fonts"), this);
    auto *fontGrid = new QGridLayout(fontsBox);
    const QString fontNames[] = {QStringLiteral("&Header..."), QStringLiteral("Hea&ding..."),
                                 QStringLiteral("&Text..."), QStringLiteral("&Footer...")};
    for (int i = 0; i < 4; ++i) {
        m_fontButtons[i] = new QPushButton(fontNames[i], fontsBox);
        m_fontSamples[i] = new QLabel(fontsBox);
        fontGrid->addWidget(m_fontButtons[i], i, 0);
        fontGrid->addWidget(m_fontSamples[i], i, 1);
        connect(m_fontButtons[i], &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
    }
    const bool heading = styleId != 262 && styleId != 64;
    m_fontButtons[1]->setEnabled(heading);
    m_fontSamples[1]->setEnabled(heading);
    layout->addWidget(fontsBox);

    auto *itemsBox = new QGroupBox(QStringLiteral("Items"), this);
    auto *items = new QVBoxLayout(itemsBox);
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
    if (m_options.IsCalendarStyle() || styleId == 32) {
        addCheck("PT", QStringLiteral("Print &start time"), m_options.printStartTime);
        addCheck("PE", QStringLiteral("Print &end time"), m_options.printEndTime);
        addCheck("IT", QStringLiteral("Print item t&ypes"), m_options.itemTypes);
        addCheck("CG", QStringLiteral("Print cate&gories"), m_options.categories);
        addCheck("SN", QStringLiteral("Print &notes"), m_options.notes);
    }
    if (styleId == 262)
        addCheck("PI", QStringLiteral("Print &images"), m_options.images);
    if (styleId != 32 && styleId != 64)
        addCheck("C", QStringLiteral("Print in &color"), m_options.printInColour);
    if (m_options.IsCalendarStyle() || styleId == 262)
        addCheck("B", QStringLiteral("Print &background"), m_options.background);
    itemsBox->setVisible(!m_checks.empty());
    layout->addWidget(itemsBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter and Escape press OK and Cancel; letters a desktop theme might give them would clash
    // with the options' own ("Print in &color").
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // Each letter is taken once on the page: G is "Print cate&gories".
    auto *pageSetup = buttons->addButton(QStringLiteral("Page Set&up..."), QDialogButtonBox::ActionRole);
    pageSetup->setObjectName(QStringLiteral("pageSetup"));
    connect(pageSetup, &QPushButton::clicked, this, [this] {
        if (PageSetup())
            PageSetup()(m_options.StyleId(), this);
        else
            RunDefaultPageSetup(m_options.StyleId(), this);
    });
    if (showPreview) {
        m_previewButton = buttons->addButton(QStringLiteral("Print Pre&view"), QDialogButtonBox::ActionRole);
        m_previewButton->setObjectName(QStringLiteral("printPreview"));
        // The options are taken as with OK, then the caller shows the preview.
        connect(m_previewButton, &QPushButton::clicked, this, [this] {
            m_previewRequested = true;
            accept();
            if (result() != QDialog::Accepted)
                m_previewRequested = false;
        });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintStyleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintStyleDlg::reject);
    layout->addWidget(buttons);
    Refresh();
}

bool CPrintStyleDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The insert buttons write into the text edit that had the focus last.
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit *edit : m_texts)
            if (watched == edit)
                m_lastText = edit;
    return QDialog::eventFilter(watched, event);
}

QCheckBox *CPrintStyleDlg::Check(const char *value) const
{
    for (const auto &[name, check] : m_checks)
        if (qstrcmp(name, value) == 0)
            return check;
    return nullptr;
}

void CPrintStyleDlg::InsertField(const QString &field)
{
    if (m_lastText && m_lastText->isEnabled()) {
        m_lastText->insert(field);
        m_lastText->setFocus();
    }
}

QString CPrintStyleDlg::FontText(const LogFont &font) const
{
    // The family the text is drawn in: a face this system lacks is named as its stand-in.
    return QStringLiteral("%1 (%2 pt.)").arg(QFontInfo(ToQFont(font)).family()).arg(std::abs(font.height));
}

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
    }
    CPrintStyle &t = m_options.texts;
    QString *fields[6] = {&t.headerLeft, &t.headerCenter, &t.headerRight,
                          &t.footerLeft, &t.footerCenter, &t.footerRight};
    for (int i = 0; i < 6; ++i)
        *fields[i] = m_texts[i]->text();
}

void CPrintStyleDlg::Refresh()
{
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
        m_fontSamples[i]->setFont(ToQFont(*fonts[i]));
    }
}

void CPrintStyleDlg::ChooseFont(int index)
{
    LogFont *fonts[4] = {&m_options.headerFont, &m_options.headingFont, &m_options.textFont,
                         &m_options.footerFont};
    bool ok = false;
    EnableReminderWindows(false);
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(*fonts[index]), this);
    EnableReminderWindows(true);
    if (!ok)
        return;
    *fonts[index] = FromQFont(chosen, *fonts[index]);
    Refresh();
}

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
        if (field != CPrintStyleOptions::Field::None)
            return;
    }
    QDialog::accept();
}
