// CIEBrowseFilePage: the file to import or export and its options: duplicates, events or tasks,
// the date range, the filter and hidden items.
#pragma once

#include <QHash>
#include <QWizardPage>

class CDatePickerCtrl;
class CIESheet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CIEBrowseFilePage : public QWizardPage
{
    Q_OBJECT
  public:
    // A delimited export of more rows than this asks before it writes them.
    static constexpr long long kRowsAsked = 100000;

    explicit CIEBrowseFilePage(CIESheet &sheet);
    void initializePage() override;
    // Back keeps what the page shows for Next to the same type and direction.
    void cleanupPage() override;
    bool validatePage() override;
    int nextId() const override;

    QLineEdit *PathEdit() const { return m_path; }
    QRadioButton *ReplaceButton() const { return m_replace; }
    QRadioButton *AllowButton() const { return m_allow; }
    QRadioButton *SkipButton() const { return m_skip; }
    QRadioButton *EventsButton() const { return m_events; }
    QRadioButton *TasksButton() const { return m_tasks; }
    QRadioButton *AllItemsButton() const { return m_all; }
    // How far "all items" reaches in a delimited export (rows are occurrences).
    QLabel *AllItemsReach() const { return m_allReach; }
    QRadioButton *RangeButton() const { return m_range; }
    CDatePickerCtrl *StartPicker() const { return m_from; }
    CDatePickerCtrl *EndPicker() const { return m_to; }
    QComboBox *FilterCombo() const { return m_filter; }
    QCheckBox *HiddenBox() const { return m_hidden; }
    void Browse();
    void DefineFilters();

  private:
    void FillFilters(const QString &select);
    void EnableRange();
    void ShowAllItemsReach();
    bool FinishImport();
    bool FinishExport();

    CIESheet &m_sheet;
    QLabel *m_pathLabel;
    QLineEdit *m_path;
    QPushButton *m_browse;
    QGroupBox *m_options;
    QRadioButton *m_replace;
    QRadioButton *m_allow;
    QRadioButton *m_skip;
    QGroupBox *m_kindBox;
    QRadioButton *m_events;
    QRadioButton *m_tasks;
    QGroupBox *m_exportBox;
    QRadioButton *m_all;
    QLabel *m_allReach;
    QRadioButton *m_range;
    CDatePickerCtrl *m_from;
    QLabel *m_dash;
    CDatePickerCtrl *m_to;
    QComboBox *m_filter;
    QPushButton *m_filters;
    QCheckBox *m_hidden;
    // The path typed before Back, by type and direction (as "ImpExp" keeps them).
    QHash<QString, QString> m_typedPaths;
};
