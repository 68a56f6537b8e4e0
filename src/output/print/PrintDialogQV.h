// CPrintDialogQV: the program's print dialog: the printer (every installed printer and always a
// PDF file), its properties, copies, the print style with its Setup, and the date range or the
// item options of the run. The decisions live in CPrintDialogModel.
#pragma once

#include "output/print/PrintDialogModel.h"
#include "output/print/PrintPageChoice.h"

#include <QDialog>
#include <functional>
#include <optional>

class CDatePickerCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

class CPrintDialogQV : public QDialog
{
    Q_OBJECT

  public:
    // The name of the printer entry that writes a PDF file.
    static QString PdfPrinterName();

    CPrintDialogQV(bool allStyles, const PrintRequest &request, QWidget *parent = nullptr,
                   std::function<bool(int styleId)> available = {});

    // Opens the print style options of a style (the Setup button); none set: no Setup button.
    void SetStyleSetup(std::function<void(int styleId, QWidget *parent)> setup);

    // The open data file, which the dialog never lets a PDF replace.
    void SetDataFilePath(const QString &path) { m_dataFile = path; }

    // Offers the Preview button: it closes the dialog as OK does, with its checks, and asks for
    // the pages to be previewed instead of printed.
    void SetPreviewOffered(bool offered);
    bool PreviewRequested() const { return m_previewRequested; }

    const CPrintDialogModel &Model() const { return m_model; }
    const PrintRequest &Request() const { return m_request; }

    // ---- The choices, also set by tests ----
    void SelectPrinter(const QString &name);
    QString SelectedPrinter() const;
    bool PrintsToPdf() const;
    void SetOutputFile(const QString &path);
    QString OutputFile() const;
    void SelectStyle(int styleId);
    int SelectedStyle() const;
    void SetRange(const CDateTime &start, const CDateTime &end);
    void SetAllItems(bool all);
    void SetItemPerPage(bool on);
    void SetCopies(int copies);

    // Points the printer at the chosen printer or PDF file, with the copies, the paper, the
    // orientation and the margins: those chosen under Properties, else the chosen style's own.
    void ConfigurePrinter(QPrinter &printer) const;
    // The margins chosen under Properties, in page units; none until Properties has been used.
    std::optional<PrintRect> ChosenMargins() const { return m_page.ChosenMargins(); }
    // What the dialog is left on, and starting from what another was left on.
    PrintPageChoice Choice() const;
    void TakeChoice(const PrintPageChoice &choice);

    // Widgets, for tests.
    QComboBox *StyleCombo() const { return m_style; }
    QGroupBox *RangeGroup() const { return m_group; }
    CDatePickerCtrl *StartEdit() const { return m_start; }
    CDatePickerCtrl *EndEdit() const { return m_end; }
    QRadioButton *AllRadio() const { return m_all; }
    QRadioButton *SelectedRadio() const { return m_selected; }
    QCheckBox *ItemPerPageCheck() const { return m_itemPerPage; }
    QPushButton *PropertiesButton() const { return m_properties; }
    QPushButton *SetupButton() const { return m_setup; }
    QPushButton *PreviewButton() const { return m_preview; }

    void accept() override;

  private:
    void OnPrinterChanged();
    void OnStyleChanged();
    void OnBrowse();
    void OnProperties();
    void OnSetup();
    void OnPreview();
    void Warn(const QString &text, QWidget *focus);
    // The checks of a PDF file to print to; false keeps the dialog open on the File field.
    bool AcceptOutputFile();

    CPrintDialogModel m_model;
    PrintRequest m_request;
    std::function<void(int, QWidget *)> m_styleSetup;
    QComboBox *m_printer = nullptr;
    QPushButton *m_properties = nullptr;
    QLabel *m_status = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QLineEdit *m_copies = nullptr;
    QCheckBox *m_collate = nullptr;
    QComboBox *m_style = nullptr;
    QPushButton *m_setup = nullptr;
    QPushButton *m_preview = nullptr;
    bool m_previewRequested = false;
    QGroupBox *m_group = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_selected = nullptr;
    QCheckBox *m_itemPerPage = nullptr;
    QLabel *m_startLabel = nullptr;
    QLabel *m_endLabel = nullptr;
    CDatePickerCtrl *m_start = nullptr;
    CDatePickerCtrl *m_end = nullptr;
    // The paper, orientation and margins chosen under Properties, applied to the job's printer;
    // the style's own until Properties has been used (its printer fields are the widgets').
    PrintPageChoice m_page;
    QString m_dataFile;
    // A file the Browse dialog has already asked about replacing.
    QString m_confirmedFile;
};
