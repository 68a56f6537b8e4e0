// CPrintStyleDlg: the print style options dialog over CPrintStyleOptions: header and footer
// texts with their insert fields, the four fonts, the style's options and its page setup.
#pragma once

#include "output/print/PrintStyleOptions.h"

#include <QDialog>
#include <functional>

class CTimeComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPrintStyleDlg : public QDialog
{
    Q_OBJECT

  public:
    // The page setup the "Page Setup..." button runs for a style section; the default runs
    // Qt's page setup dialog and keeps margins, paper and orientation in the style's section.
    using PageSetupFn = std::function<void(int styleId, QWidget *parent)>;
    static void SetPageSetup(PageSetupFn setup);
    static void RunDefaultPageSetup(int styleId, QWidget *parent);

    // `showPreview` offers "Print Preview", which closes the dialog as OK does and asks the
    // caller for a preview of the style.
    CPrintStyleDlg(int styleId, IFixedObjectStore *file, bool readOnly, QWidget *parent = nullptr,
                   bool showPreview = false);

    CPrintStyleOptions &Options() { return m_options; }
    bool PreviewRequested() const { return m_previewRequested; }
    QPushButton *PreviewButton() const { return m_previewButton; }
    QLineEdit *TextEdit(int index) const { return m_texts[index]; } // header l, c, r, footer l, c, r
    QCheckBox *Check(const char *value) const;
    // The choice lists by the setting they keep: "DIW" (Print as, Day and Multi-day),
    // "TimeScale", "SW" (Print as, Month), "VWD" (Print, Month), "OS" (Mode); null when the
    // style has none.
    QComboBox *Combo(const char *value) const;
    // Print from (0) and Print to (1); null for styles without a time range.
    CTimeComboBox *TimeCombo(int index) const { return index == 0 ? m_from : m_to; }
    QPushButton *FontButton(int index) const { return m_fontButtons[index]; } // header, heading, text, footer
    QLabel *FontSample(int index) const { return m_fontSamples[index]; }
    // Inserts a field into the text edit that last had the focus.
    void InsertField(const QString &field);

    void accept() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Gather();
    void Refresh();
    QWidget *ControlOf(CPrintStyleOptions::Field field) const;
    void ChooseFont(int index);
    QString FontText(const LogFont &font) const;

    CPrintStyleOptions m_options;
    IFixedObjectStore *m_file = nullptr;
    QLineEdit *m_texts[6] = {};
    QLineEdit *m_lastText = nullptr;
    QPushButton *m_fontButtons[4] = {};
    QLabel *m_fontSamples[4] = {};
    std::vector<std::pair<const char *, QCheckBox *>> m_checks;
    std::vector<std::pair<const char *, QComboBox *>> m_combos;
    CTimeComboBox *m_from = nullptr;
    CTimeComboBox *m_to = nullptr;
    QPushButton *m_previewButton = nullptr;
    bool m_previewRequested = false;
};
