// The wizard's field mapping page.
#include "exchange/wizard/IEFieldsPage.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/wizard/IEFileTypes.h"
#include "exchange/wizard/IESheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// Shows each column of a delimited import file beside the program field it maps to, lets a person
// tick columns and reassign fields, and checks the mapping before the import runs. initializePage
// loads the header flag and date order from the sheet's shared IEChoices, rereads the columns
// through ReadColumns, and puts back a hand-made mapping kept by cleanupPage when the same path,
// kind and header return. ShowRows rebuilds the tree from the sheet's CFieldMapping, and m_filling
// keeps OnItemChanged from taking that rebuild for a person's clicks. validatePage stops on a
// missing-fields warning or a sample question not answered Yes, and otherwise stores the mapping
// in the choices and saves the settings.
CIEFieldsPage::CIEFieldsPage(CIESheet &sheet) : m_sheet(sheet)
{
    setTitle(QStringLiteral("Map the fields you wish to import"));
    auto *grid = new QGridLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("fields"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {QStringLiteral("File Field"), QStringLiteral("Tessivo Field"), QStringLiteral("Value")});
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 130);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->addWidget(m_list, 0, 0, 1, 3);
    m_header = new QCheckBox(QStringLiteral("&First line in file contains field names"), this);
    grid->addWidget(m_header, 1, 0, 1, 3);
    auto *orderLabel = new QLabel(QStringLiteral("&Date format for import:"), this);
    m_order = new QComboBox(this);
    m_order->addItems({QStringLiteral("Month - Day - Year"), QStringLiteral("Day - Month - Year"),
                       QStringLiteral("Year - Month - Day")});
    orderLabel->setBuddy(m_order);
    m_change = new QPushButton(QStringLiteral("&Change mapping"), this);
    grid->addWidget(orderLabel, 2, 0);
    grid->addWidget(m_order, 2, 1);
    grid->addWidget(m_change, 2, 2);

    connect(m_header, &QCheckBox::toggled, this, [this] { ReadColumns(); });
    connect(m_change, &QPushButton::clicked, this, [this] {
        if (m_list->currentItem())
            ChangeMapping(m_list->indexOfTopLevelItem(m_list->currentItem()));
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ChangeMapping(m_list->indexOfTopLevelItem(item)); });
    connect(m_list, &QTreeWidget::itemChanged, this, &CIEFieldsPage::OnItemChanged);
}

void CIEFieldsPage::initializePage()
{
    const IEChoices &c = m_sheet.Choices();
    // Setting the box would otherwise fire toggled and run ReadColumns once more; it is run once,
    // explicitly, below.
    const QSignalBlocker block(m_header);
    m_header->setChecked(c.header);
    // The combo has three items, so a stored order outside 0..2 takes the nearest end: 5 selects
    // 2, Year - Month - Day.
    m_order->setCurrentIndex(std::clamp(c.dateOrder, 0, 2));
    // Columns are read first: RestoreFields then applies the kept rows to what was just read, and
    // only when the file could be read at all.
    ReadColumns();
    // Back and Next from the same file keep what the person mapped by hand.
    if (m_readable && m_left.path == c.importPath && m_left.kind == c.kind && m_left.header == c.header &&
        m_sheet.Mapping().RestoreFields(m_left.rows))
        ShowRows();
    m_list->setFocus();
}

void CIEFieldsPage::cleanupPage()
{
    IEChoices &c = m_sheet.Choices();
    c.dateOrder = m_order->currentIndex();
    // Kept with the path, kind and header it belongs to, so initializePage restores it only when
    // all three match again.
    m_left = {c.importPath, c.kind, c.header, m_sheet.Mapping().Rows()};
}

void CIEFieldsPage::ReadColumns()
{
    IEChoices &c = m_sheet.Choices();
    // The flag goes into the choices before reading, so the read and the later match in
    // initializePage both see the new value.
    c.header = m_header->isChecked();
    const CIEFileTypes::Type &type = CIEFileTypes::At(c.typeIndex);
    CDelimitedFile file;
    HRESULT hr = file.OpenRead(c.importPath,
                               type.dos ? CDelimitedFile::Variant::Dos : CDelimitedFile::Variant::Windows);
    if (hr == S_OK)
        hr = m_sheet.Mapping().ReadColumns(file, type.delimiter, c.header, c.kind);
    // isComplete returns m_readable, and completeChanged makes the wizard ask again, so Finish
    // follows each reread; ShowRows runs even on failure to show what the mapping now holds.
    m_readable = hr == S_OK;
    ShowRows();
    emit completeChanged();
    if (hr != S_OK)
        ReportError(hr, this); // only Back leads on from here
}

void CIEFieldsPage::ShowRows()
{
    m_filling = true;
    // The selected row is kept by index across the clear; if the list shrinks it is clamped, e.g.
    // row 4 with three rows left selects row 2.
    const int current = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : 0;
    m_list->clear();
    for (const CFieldMapping::Row &row : m_sheet.Mapping().Rows()) {
        auto *item =
            new QTreeWidgetItem(m_list, {row.fileField, CImportFields::Caption(row.field), row.value});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(std::clamp(current, 0, m_list->topLevelItemCount() - 1)));
    m_filling = false;
}

void CIEFieldsPage::OnItemChanged(QTreeWidgetItem *item, int column)
{
    // Checks set by ShowRows and changes in other columns are not a person's choice and are
    // ignored.
    if (m_filling || column != 0)
        return;
    const int row = m_list->indexOfTopLevelItem(item);
    const bool checked = item->checkState(0) == Qt::Checked;
    if (m_sheet.Mapping().SetChecked(row, checked))
        return;
    // A column without a field is given one first.
    m_filling = true;
    // The untick is wrapped in m_filling so this handler does not run again for it.
    item->setCheckState(0, Qt::Unchecked);
    m_filling = false;
    m_list->setCurrentItem(item);
    ChangeMapping(row);
}

void CIEFieldsPage::ChangeMapping(int row)
{
    CFieldMapping &mapping = m_sheet.Mapping();
    // indexOfTopLevelItem gives -1 for an item not in the list, so such calls do nothing, as do
    // calls with no changeMapping ask set.
    if (row < 0 || row >= mapping.RowCount() || !m_sheet.GetAsks().changeMapping)
        return;
    const CFieldMapping::Row &r = mapping.Rows()[std::size_t(row)];
    const int field = m_sheet.GetAsks().changeMapping(this, m_sheet.Choices().kind, r.field, r.fileField);
    // A negative field means the dialog was not accepted; the mapping stays as it was.
    if (field < 0)
        return;
    mapping.Assign(row, field);
    ShowRows();
}

bool CIEFieldsPage::validatePage()
{
    IEChoices &c = m_sheet.Choices();
    CFieldMapping &mapping = m_sheet.Mapping();
    const QString warning = mapping.MissingFieldsWarning(c.kind);
    if (!warning.isEmpty()) {
        ShowMessageBox(this, true, warning, MessageIcon::Warning);
        return false;
    }
    // The date order is taken from the combo before the samples are checked; each question must be
    // answered Yes, and any other answer keeps the page open.
    c.dateOrder = m_order->currentIndex();
    for (const QString &question :
         mapping.SampleQuestions(c.dateOrder, GetNow().GetYear(), GetLocaleDateData()))
        if (ShowMessageBox(this, true, question, MessageIcon::Question, MessageButtons::YesNo) !=
            MessageResult::Yes)
            return false;
    c.mapping = mapping.Mapping();
    m_sheet.SaveSettings();
    return true;
}
