// CWebGeneralPage: the months, the contents, the page split and the output file of publishing,
// with the choice to open the saved page in the browser.
#pragma once

#include "output/web/WebGeneralModel.h"
#include "toolkit/sheets/PropertyPage.h"

#include <functional>

class CDataFile;
class CWebPublishOptions;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CWebGeneralPage : public CPropertyPage
{
    Q_OBJECT
  public:
    // Asks for a file to save to, starting from the path; empty when cancelled.
    using FileChooser = std::function<QString(const QString &start, QWidget *parent)>;

    CWebGeneralPage(CWebPublishOptions &options, CDataFile *file, const CDateTime &initialDate,
                    QWidget *parent = nullptr);

    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    // From the options and the settings, then the dependency rules.
    void Load();
    // Into the options and the settings.
    void Store();
    bool OnKillActive() override;
    // The name check alone; false after the warning, with the focus on the failing control.
    bool Validate();

    CDateTime InitialMonth() const;
    QString OutputPath() const;
    bool OpenInBrowser() const;
    void ApplyRules();

    QDateEdit *month = nullptr;
    QSpinBox *past = nullptr;
    QSpinBox *future = nullptr;
    QCheckBox *saveCalendar = nullptr, *startTime = nullptr, *endTime = nullptr, *weekdays = nullptr,
              *weekends = nullptr, *legend = nullptr, *dueTasks = nullptr, *completed = nullptr,
              *details = nullptr, *notes = nullptr, *openInBrowser = nullptr;
    QRadioButton *singlePage = nullptr, *separatePage = nullptr;
    QLineEdit *fileName = nullptr;
    QPushButton *browse = nullptr;

  private:
    void OnBrowse();

    CWebPublishOptions &m_options;
    CDataFile *m_file;
    FileChooser m_chooser;
    bool m_loaded = false;
};
