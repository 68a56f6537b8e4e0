// The General page of publishing.
#include "output/web/pages/WebGeneralPage.h"

#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "output/web/WebPublishOptions.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The section of the user's settings that holds the browser choice and each data file's output
// name.
const QString kWeb = QStringLiteral("Web");

// This folder is the base CheckName and BrowseStartFor use for a name without a folder.
QString WebFolder()
{
    return QFileInfo(CWebGeneralModel::DefaultOutputPath()).path();
}

// The Save As dialog of Browse...: HTML files, ".html" added to a name without extension, and
// only a folder that exists and a file that may be written.
QString ChooseFile(const QString &start, QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Browse"), start, QStringLiteral("HTML (*.html *.htm)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    // A cancel or an empty selection gives an empty string, which OnBrowse ignores.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The controls are built and connected before Load, so Load's setChecked calls already run
// ApplyRules and the start-time handler.
CWebGeneralPage::CWebGeneralPage(CWebPublishOptions &options, CDataFile *file, const CDateTime &initialDate,
                                 QWidget *parent)
    : CPropertyPage(QStringLiteral("General"), parent), m_options(options), m_file(file),
      m_chooser(ChooseFile)
{
    auto *layout = new QVBoxLayout(this);

    auto *range = new QGroupBox(QStringLiteral("Date range"), this);
    auto *rangeLayout = new QGridLayout(range);
    month = new QDateEdit(range);
    month->setDisplayFormat(QStringLiteral("MMMM yyyy"));
    // The month picker only takes dates from January 1753 to December 4000.
    month->setDateRange(QDate(1753, 1, 1), QDate(4000, 12, 31));
    // An invalid or zero date starts the picker at January 2000. Only the year and month are kept,
    // with day 1.
    const CDateTime start =
        initialDate.IsValid() && initialDate.Value() != 0.0 ? initialDate : CDateTime(2000, 1, 1);
    month->setDate(QDate(start.GetYear(), start.GetMonth(), 1));
    past = new QSpinBox(range);
    future = new QSpinBox(range);
    // The 0 to 100 range fits the one-byte fields Store casts into.
    for (QSpinBox *box : {past, future})
        box->setRange(0, 100);
    auto buddy = [range](const char *text, QWidget *control) {
        auto *label = new QLabel(QString::fromUtf8(text), range);
        label->setBuddy(control);
        return label;
    };
    rangeLayout->addWidget(buddy("Initial &month:", month), 0, 0);
    rangeLayout->addWidget(month, 0, 1, 1, 3);
    rangeLayout->addWidget(buddy("&Include", past), 1, 0);
    rangeLayout->addWidget(past, 1, 1);
    rangeLayout->addWidget(buddy("past month(s) &and", future), 1, 2);
    rangeLayout->addWidget(future, 1, 3);
    rangeLayout->addWidget(new QLabel(QStringLiteral("future month(s)"), range), 1, 4);
    layout->addWidget(range);

    auto *contents = new QGroupBox(QStringLiteral("Contents"), this);
    auto *grid = new QGridLayout(contents);
    // The lambda captures grid and contents by reference, so it is only valid while the
    // constructor runs.
    auto check = [&](const char *text, int row, int column) {
        auto *box = new QCheckBox(QString::fromUtf8(text), contents);
        grid->addWidget(box, row, column);
        return box;
    };
    saveCalendar = check("Save &calendar", 0, 0);
    startTime = check("Incl&ude start time", 1, 0);
    endTime = check("Include &end time", 2, 0);
    weekdays = check("Include weekda&ys", 3, 0);
    weekends = check("Include wee&kends", 4, 0);
    legend = check("Save &legend", 5, 0);
    dueTasks = check("Save &tasks with due date", 0, 1);
    completed = check("Include com&pleted tasks", 1, 1);
    details = check("Save &details", 2, 1);
    notes = check("Save &notes", 3, 1);
    singlePage = new QRadioButton(QStringLiteral("&Generate single page"), contents);
    separatePage = new QRadioButton(QStringLiteral("Generate &separate page for details"), contents);
    grid->addWidget(singlePage, 4, 1);
    grid->addWidget(separatePage, 5, 1);
    layout->addWidget(contents);

    auto *output = new QGroupBox(QStringLiteral("Output"), this);
    auto *outputLayout = new QGridLayout(output);
    fileName = new QLineEdit(output);
    // No maximum length: a field that cut a pasted name would write the pages to another file;
    // the name check refuses one that is too long, whole, with a message.
    auto *nameLabel = new QLabel(QStringLiteral("&File name:"), output);
    nameLabel->setBuddy(fileName);
    browse = new QPushButton(QStringLiteral("Bro&wse..."), output);
    openInBrowser = new QCheckBox(QStringLiteral("&Open saved web page in browser"), output);
    outputLayout->addWidget(nameLabel, 0, 0);
    outputLayout->addWidget(fileName, 0, 1);
    outputLayout->addWidget(browse, 0, 2);
    outputLayout->addWidget(openInBrowser, 1, 0, 1, 3);
    layout->addWidget(output);
    layout->addStretch(1);

    // These are the four boxes whose state decides which other controls are enabled.
    for (QCheckBox *box : {saveCalendar, startTime, details, dueTasks})
        connect(box, &QCheckBox::toggled, this, &CWebGeneralPage::ApplyRules);
    // Clearing start time also clears end time, and end time stays as it is when start time is
    // switched on.
    connect(startTime, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            endTime->setChecked(false);
    });
    connect(browse, &QPushButton::clicked, this, &CWebGeneralPage::OnBrowse);
    Load();
}

// The options and the user's settings are read into the controls. m_loaded is set last, so Store
// writes nothing until a full load has happened.
void CWebGeneralPage::Load()
{
    const CWebPublishOptions &o = m_options;
    past->setValue(o.pastMonths);
    future->setValue(o.futureMonths);
    saveCalendar->setChecked(o.saveCalendar);
    startTime->setChecked(o.showStartTime);
    endTime->setChecked(o.showEndTime);
    weekdays->setChecked(o.showWeekdays);
    weekends->setChecked(o.showWeekends);
    legend->setChecked(o.saveLegend);
    dueTasks->setChecked(o.saveDueTasks);
    completed->setChecked(o.saveCompletedTasks);
    details->setChecked(o.saveDetails);
    notes->setChecked(o.saveNotes);
    (o.detailsOnSeparatePage ? separatePage : singlePage)->setChecked(true);
    const CProfile &profile = CProfile::Instance();
    // With no stored value, the "O" key defaults to 1, so opening in the browser starts checked.
    openInBrowser->setChecked(profile.GetInt(kWeb, QStringLiteral("O"), 1) != 0);
    QString name;
    // The output name is stored per data file, keyed by its creation time. With no open file or no
    // stored name, the default path is used.
    if (m_file && m_file->IsOpen())
        name = profile.GetString(kWeb, CWebGeneralModel::OutputNameKey(m_file->GetCreationTime()));
    if (name.isEmpty())
        name = CWebGeneralModel::DefaultOutputPath();
    fileName->setText(name);
    ApplyRules();
    m_loaded = true;
}

// The profile is written first, then the options record. Radio and check states become 1 or 0.
void CWebGeneralPage::Store()
{
    if (!m_loaded)
        return;
    CProfile &profile = CProfile::Instance();
    profile.WriteInt(kWeb, QStringLiteral("O"), openInBrowser->isChecked() ? 1 : 0);
    // The saved name is the trimmed text, matching what OutputPath gives the publisher.
    if (m_file && m_file->IsOpen())
        profile.WriteString(kWeb, CWebGeneralModel::OutputNameKey(m_file->GetCreationTime()), OutputPath());
    CWebPublishOptions &o = m_options;
    o.pastMonths = std::uint8_t(past->value());
    o.futureMonths = std::uint8_t(future->value());
    o.saveCalendar = saveCalendar->isChecked();
    o.showStartTime = startTime->isChecked();
    o.showEndTime = endTime->isChecked();
    o.showWeekdays = weekdays->isChecked();
    o.showWeekends = weekends->isChecked();
    o.saveLegend = legend->isChecked();
    o.saveDueTasks = dueTasks->isChecked();
    o.saveCompletedTasks = completed->isChecked();
    o.saveDetails = details->isChecked();
    o.saveNotes = notes->isChecked();
    o.detailsOnSeparatePage = separatePage->isChecked() ? 1 : 0;
}

// Only the four checks decide the enabled state, and the model computes it from them.
void CWebGeneralPage::ApplyRules()
{
    CWebGeneralModel::Checks c;
    c.saveCalendar = saveCalendar->isChecked();
    c.startTime = startTime->isChecked();
    c.saveDetails = details->isChecked();
    c.dueTasks = dueTasks->isChecked();
    const CWebGeneralModel::Enabled e = CWebGeneralModel::EnabledFor(c);
    startTime->setEnabled(e.startTime);
    endTime->setEnabled(e.endTime);
    weekdays->setEnabled(e.weekdays);
    weekends->setEnabled(e.weekends);
    legend->setEnabled(e.legend);
    dueTasks->setEnabled(e.dueTasks);
    completed->setEnabled(e.completedTasks);
    notes->setEnabled(e.notes);
    singlePage->setEnabled(e.pageRadios);
    separatePage->setEnabled(e.pageRadios);
}

// The date is checked before the name. On success the field is replaced by the path CheckName
// returns, so OutputPath gives that path afterwards.
bool CWebGeneralPage::Validate()
{
    if (!month->date().isValid()) {
        ShowWarningText(QStringLiteral("Please specify a valid date."), this);
        month->setFocus();
        return false;
    }
    const CWebGeneralModel::NameCheck check = CWebGeneralModel::CheckName(fileName->text(), WebFolder());
    if (!check.ok) {
        ShowWarningText(check.message, this);
        fileName->setFocus();
        return false;
    }
    fileName->setText(check.path);
    return true;
}

// This returns Validate's result unchanged.
bool CWebGeneralPage::OnKillActive()
{
    return Validate();
}

// The day is always 1, whatever day the picker holds.
CDateTime CWebGeneralPage::InitialMonth() const
{
    const QDate d = month->date();
    return CDateTime(d.year(), d.month(), 1);
}

QString CWebGeneralPage::OutputPath() const
{
    return fileName->text().trimmed();
}

bool CWebGeneralPage::OpenInBrowser() const
{
    return openInBrowser->isChecked();
}

// A chosen name over the limit is refused whole with a message and never cut. An empty result,
// from a cancel, leaves the field unchanged.
void CWebGeneralPage::OnBrowse()
{
    const QString start = CWebGeneralModel::BrowseStartFor(fileName->text(), WebFolder()).Path();
    const QString chosen = m_chooser(start, this);
    if (chosen.size() > CWebGeneralModel::kMaxNameLength) {
        ShowWarningText(CWebGeneralModel::TooLongMessage(chosen), this);
        fileName->setFocus();
        return;
    }
    if (!chosen.isEmpty())
        fileName->setText(chosen);
}
