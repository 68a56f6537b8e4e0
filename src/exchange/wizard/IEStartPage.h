// CIEStartPage: the wizard's first page: import a file or export to one.
#pragma once

#include <QWizardPage>

class CIESheet;
class QRadioButton;

class CIEStartPage : public QWizardPage
{
    Q_OBJECT
  public:
    explicit CIEStartPage(CIESheet &sheet);
    void initializePage() override;
    bool validatePage() override;
    QRadioButton *ImportButton() const { return m_import; }
    QRadioButton *ExportButton() const { return m_export; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    CIESheet &m_sheet;
    QRadioButton *m_import;
    QRadioButton *m_export;
};
