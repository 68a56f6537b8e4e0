// CIEFileTypePage: the type of the file to import from or to create.
#pragma once

#include <QWizardPage>
#include <vector>

class CIESheet;
class QLabel;
class QListWidget;

class CIEFileTypePage : public QWizardPage
{
    Q_OBJECT
  public:
    explicit CIEFileTypePage(CIESheet &sheet);
    void initializePage() override;
    bool validatePage() override;
    bool isComplete() const override;
    QListWidget *List() const { return m_list; }
    // The type number of each list row.
    const std::vector<int> &Offered() const { return m_offered; }

  private:
    CIESheet &m_sheet;
    QLabel *m_label;
    QListWidget *m_list;
    std::vector<int> m_offered;
};
