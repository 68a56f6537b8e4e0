// CPrintStyleDlg: the print style options dialog over CPrintStyleOptions: header and footer
// texts with their insert fields, the four fonts, the style's options and its page setup.
#pragma once

#include "output/print/PrintStyleOptions.h"

#include <QDialog>
#include <functional>

class QCheckBox;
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

    CPrintStyleDlg(int styleId, IFixedObjectStore *file, bool readOnly, QWidget *parent = nullptr);

    CPrintStyleOptions &Options() { return m_options; }
    QLineEdit *TextEdit(int index) const { return m_texts[index]; } // header l, c, r, footer l, c, r
    QCheckBox *Check(const char *value) const;
    QPushButton *FontButton(int index) const { return m_fontButtons[index]; } // header, heading, text, footer
    // Inserts a field into the text edit that last had the focus.
    void InsertField(const QString &field);

    void accept() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Gather();
    void Refresh();
    void ChooseFont(int index);
    QString FontText(const LogFont &font) const;

    CPrintStyleOptions m_options;
    IFixedObjectStore *m_file = nullptr;
    QLineEdit *m_texts[6] = {};
    QLineEdit *m_lastText = nullptr;
    QPushButton *m_fontButtons[4] = {};
    QLabel *m_fontSamples[4] = {};
    std::vector<std::pair<const char *, QCheckBox *>> m_checks;
};
