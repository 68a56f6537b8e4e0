// CIEFieldsPage: the last page of a delimited import: the file's columns beside the program's
// fields, the header flag and the date order.
#pragma once

#include "exchange/delimited/FieldMapping.h"

#include <QWizardPage>
#include <vector>

class CIESheet;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CIEFieldsPage : public QWizardPage
{
    Q_OBJECT
  public:
    explicit CIEFieldsPage(CIESheet &sheet);
    void initializePage() override;
    // Back keeps the date order and the columns as mapped, for Next from the same file.
    void cleanupPage() override;
    bool validatePage() override;
    bool isComplete() const override { return m_readable; }

    QTreeWidget *List() const { return m_list; }
    QCheckBox *HeaderBox() const { return m_header; }
    QComboBox *DateOrderCombo() const { return m_order; }
    // Opens the mapping dialog for a row and applies its choice.
    void ChangeMapping(int row);

  private:
    void ReadColumns();
    void ShowRows();
    void OnItemChanged(QTreeWidgetItem *item, int column);

    CIESheet &m_sheet;
    QTreeWidget *m_list;
    QCheckBox *m_header;
    QComboBox *m_order;
    QPushButton *m_change;
    bool m_readable = false;
    bool m_filling = false;
    // The mapping a person left with Back, and of what file.
    struct Left
    {
        QString path;
        int kind = 0;
        bool header = true;
        std::vector<CFieldMapping::Row> rows;
    } m_left;
};
