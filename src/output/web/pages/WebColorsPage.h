// CWebColorsPage: the look of the published pages: a scheme, item type colours, a background
// picture and each element's colours, with a miniature page in which a click picks an element.
#pragma once

#include "output/web/WebColorsModel.h"
#include "toolkit/sheets/PropertyPage.h"

#include <QWidget>
#include <functional>
#include <optional>

class CColorButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The miniature page.
class CWebColorsPreview : public QWidget
{
    Q_OBJECT
  public:
    // The model and options are taken by reference and read on every paint.
    CWebColorsPreview(CWebColorsModel &model, const CWebPublishOptions &options, QWidget *parent = nullptr);
    CWebColorsModel::PreviewLayout Layout() const;
    void SetFontFace(const QString &face, bool bold, bool italic);
    // The page fixes the preview's height to this hint.
    QSize sizeHint() const override { return QSize(260, 190); }

  signals:
    // This is sent only with a non-negative element index from HitTest, and the page selects that
    // element in its combo.
    void elementClicked(int element);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

  private:
    // Both references belong to the page, which must outlive the preview.
    CWebColorsModel &m_model;
    const CWebPublishOptions &m_options;
    QFont m_text;
    QFont m_title;
};

class CWebColorsPage : public CPropertyPage
{
    Q_OBJECT
  public:
    using ColorChooser = std::function<std::optional<std::uint32_t>(std::uint32_t start, QWidget *parent)>;
    using FileChooser = std::function<QString(const QString &start, QWidget *parent)>;

    explicit CWebColorsPage(CWebPublishOptions &options, QWidget *parent = nullptr);

    // Replacing the choosers lets callers run the page without modal dialogs.
    void SetColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void Store();
    void SelectElement(int element);
    void SetPreviewFont(const QString &face, bool bold, bool italic);
    // This gives callers the page's own model, the one the preview and the controls use.
    CWebColorsModel &Model() { return m_model; }

    // The controls are public so callers can reach them directly.
    QComboBox *scheme = nullptr;
    QCheckBox *itemTypeColors = nullptr;
    QCheckBox *usePicture = nullptr;
    QLineEdit *picture = nullptr;
    QPushButton *browse = nullptr;
    QComboBox *element = nullptr;
    CColorButton *background = nullptr;
    CColorButton *text = nullptr;
    QCheckBox *transparent = nullptr;
    CWebColorsPreview *preview = nullptr;

  private:
    void Refresh();
    void OnScheme(int index);
    void OnColor(bool back);

    // This is the dialog's record, and every control edits it in place.
    CWebPublishOptions &m_options;
    CWebColorsModel m_model;
    ColorChooser m_chooseColor;
    FileChooser m_chooseFile;
    // This is true only while Refresh runs. The transparent handler ignores toggles while it is
    // set.
    bool m_refreshing = false;
};
