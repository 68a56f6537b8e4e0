// CWebHtmlPage: the page title, the page font and size, the day number alignment, a fixed page
// width and the user's own HTML for the head, the header and the footer.
#pragma once

#include "toolkit/sheets/PropertyPage.h"

#include <QFont>
#include <functional>
#include <optional>

class CWebPublishOptions;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CWebHtmlPage : public CPropertyPage
{
    Q_OBJECT
  public:
    using FontChooser = std::function<std::optional<QFont>(const QFont &start, QWidget *parent)>;
    static constexpr int kMaxTitleLength = 255;

    explicit CWebHtmlPage(CWebPublishOptions &options, QWidget *parent = nullptr);

    void SetFontChooser(FontChooser chooser) { m_chooser = std::move(chooser); }
    bool OnKillActive() override;
    void Store();
    // The face and style the Colors page previews with.
    QString FontFace() const { return m_face; }
    bool FontBold() const { return m_bold; }
    bool FontItalic() const { return m_italic; }

    QLineEdit *title = nullptr;
    QCheckBox *insertTitle = nullptr;
    QLineEdit *font = nullptr;
    QPushButton *chooseFont = nullptr;
    QCheckBox *fixedSize = nullptr;
    QLineEdit *size = nullptr;
    QComboBox *alignment = nullptr;
    QCheckBox *fixedWidth = nullptr;
    QLineEdit *width = nullptr;
    QPlainTextEdit *head = nullptr;
    QPlainTextEdit *header = nullptr;
    QPlainTextEdit *footer = nullptr;

  signals:
    void fontChanged();

  private:
    void OnFont();

    CWebPublishOptions &m_options;
    FontChooser m_chooser;
    QString m_face;
    bool m_bold = false;
    bool m_italic = false;
    int m_points = 12;
};
