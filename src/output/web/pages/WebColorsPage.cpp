// The Colors page of publishing and its miniature page.
#include "output/web/pages/WebColorsPage.h"

#include "core/system/Profile.h"
#include "toolkit/controls/ColorButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Stored colours keep red in the low byte, green in the middle byte and blue in the third byte.
// For example, 0xB68F74 gives red 0x74, green 0x8F and blue 0xB6.
QColor WebColour(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// This is the inverse of WebColour. Alpha is dropped, so the top byte is always zero.
std::uint32_t FromQt(const QColor &c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// This is the value name, under the "Web" section, for the colour dialog's custom colours.
const QString kCustomColors = QStringLiteral("CustomColors");

// The colour dialog's 16 custom colours, shared by every data file.
void LoadCustomColours()
{
    // A stored value is used only when it is exactly 64 bytes, four for each of the 16 slots. A
    // missing value or any other size leaves every slot white.
    QByteArray bytes;
    const bool stored = CProfile::Instance().GetBinary(QStringLiteral("Web"), kCustomColors, bytes);
    for (int i = 0; i < 16; ++i) {
        std::uint32_t c = 0xFFFFFF;
        // The bytes are read from the fourth down to the first, so the first byte ends lowest. For
        // example, bytes 74 8F B6 00 give 0x00B68F74, the same layout StoreCustomColours writes.
        if (stored && bytes.size() == 64)
            for (int b = 3; b >= 0; --b)
                c = (b == 3 ? 0 : c << 8) | std::uint8_t(bytes.at(i * 4 + b));
        QColorDialog::setCustomColor(i, WebColour(c));
    }
}

// Each slot is written as four bytes, low byte first, which always makes the 64 bytes
// LoadCustomColours accepts.
void StoreCustomColours()
{
    QByteArray bytes;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = FromQt(QColorDialog::customColor(i));
        for (int b = 0; b < 4; ++b)
            bytes.append(char((c >> (8 * b)) & 0xFF));
    }
    CProfile::Instance().WriteBinary(QStringLiteral("Web"), kCustomColors, bytes);
}

// Cancelling the dialog gives an invalid colour and so nullopt, and OnColor then leaves the
// element unchanged.
std::optional<std::uint32_t> ChooseColour(std::uint32_t start, QWidget *parent)
{
    const QColor c = QColorDialog::getColor(WebColour(start), parent);
    if (!c.isValid())
        return std::nullopt;
    return FromQt(c);
}

// A cancelled dialog returns an empty string, which the browse handler ignores.
QString ChooseImage(const QString &start, QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Browse"), start,
                                        QStringLiteral("Image Files (*.gif *.jpg *.png);;All Files (*)"));
}

} // namespace

// The preview keeps references to the page's model and options and reads them on every paint, so
// both must outlive it.
CWebColorsPreview::CWebColorsPreview(CWebColorsModel &model, const CWebPublishOptions &options,
                                     QWidget *parent)
    : QWidget(parent), m_model(model), m_options(options)
{
    setCursor(::Qt::PointingHandCursor);
    setMinimumSize(220, 170);
    SetFontFace(options.fontName, options.fontBold, options.fontItalic);
}

void CWebColorsPreview::SetFontFace(const QString &face, bool bold, bool italic)
{
    // The face by its whole name: a cut one names another font, or none.
    m_text = QFont(face);
    m_text.setPointSize(9);
    m_text.setItalic(italic);
    m_text.setBold(bold);
    // The title font is copied after face, bold and italic are set, so it shares them. It is then
    // made 11 points and always bold.
    m_title = m_text;
    m_title.setPointSize(11);
    m_title.setBold(true);
    update();
}

// The layout is worked out again on every call from the current size and font heights, so painting
// and click testing agree after a resize or a font change.
CWebColorsModel::PreviewLayout CWebColorsPreview::Layout() const
{
    return CWebColorsModel::LayOutPreview(rect(), QFontMetrics(m_title).height(),
                                          QFontMetrics(m_text).height());
}

// Later fills cover earlier ones, so the order is body, title, grid border, inner body, header,
// cells, then text.
void CWebColorsPreview::paintEvent(QPaintEvent *)
{
    const CWebPublishOptions &o = m_options;
    const auto l = Layout();
    QPainter p(this);
    // While a picture is in use, the body is painted as a dense pattern slightly darker than the
    // body colour instead of the plain colour.
    if (o.useBackgroundPicture)
        p.fillRect(rect(), QBrush(WebColour(o.bodyBackColor).darker(110), ::Qt::Dense6Pattern));
    else
        p.fillRect(rect(), WebColour(o.bodyBackColor));
    auto text = [&](const QRect &r, const QString &s, std::uint32_t colour, const QFont &font,
                    int align = ::Qt::AlignLeft | ::Qt::AlignVCenter) {
        p.setFont(font);
        p.setPen(WebColour(colour));
        p.drawText(r, align, s);
    };
    if (o.titleBackOn)
        p.fillRect(l.title, WebColour(o.titleBackColor));
    text(l.title, QStringLiteral("Calendar: Title"), o.titleTextColor, m_title);
    // The grid is filled with the border colour, then refilled with the body colour inset by one
    // pixel on each side, leaving a one-pixel border.
    p.fillRect(l.grid, WebColour(o.borderColor));
    p.fillRect(l.grid.adjusted(1, 1, -1, -1), WebColour(o.bodyBackColor));
    if (o.weekdayBackOn)
        p.fillRect(l.header, WebColour(o.weekdayBackColor));
    // The header is split between the two sample day names. The right half takes the remainder, so
    // an odd width is still covered.
    const int half = l.header.width() / 2;
    QFont bold = m_text;
    bold.setBold(true);
    const auto days = CWebColorsModel::PreviewDayNames();
    text(QRect(l.header.left(), l.header.top(), half, l.header.height()), days[0], o.weekdayTextColor, bold,
         ::Qt::AlignCenter);
    text(QRect(l.header.left() + half, l.header.top(), l.header.width() - half, l.header.height()), days[1],
         o.weekdayTextColor, bold, ::Qt::AlignCenter);
    // These one-pixel strips below the header and right of the other-month cell are the grid's
    // inner lines.
    p.fillRect(QRect(l.header.left(), l.header.bottom() + 1, l.header.width(), 1), WebColour(o.borderColor));
    p.fillRect(QRect(l.otherCell.right() + 1, l.header.top(), 1, l.grid.height() - 4),
               WebColour(o.borderColor));
    if (o.otherCellBackOn)
        p.fillRect(l.otherCell, WebColour(o.otherCellBackColor));
    if (o.cellBackOn)
        p.fillRect(l.cell, WebColour(o.cellBackColor));
    // A dateAlignment of 0 aligns left and 1 centres. Any other value, including the default 2,
    // aligns right.
    const int align = o.dateAlignment == 0   ? ::Qt::AlignLeft
                      : o.dateAlignment == 1 ? ::Qt::AlignHCenter
                                             : ::Qt::AlignRight;
    text(l.dayNumber, QStringLiteral("1"), o.dateNumberColor, bold, align | ::Qt::AlignVCenter);
    // With item type colours on, the sample item takes its back and text colours from the model
    // rather than from eventTextColor.
    if (o.useItemTypeColors) {
        p.fillRect(l.item, WebColour(m_model.SampleBack()));
        text(l.item, QStringLiteral("Item text"), m_model.SampleText(), m_text, ::Qt::AlignCenter);
    } else {
        text(l.item, QStringLiteral("Item text"), o.eventTextColor, m_text, ::Qt::AlignCenter);
    }
    // Without a date background, the details date gets a one-pixel underline in its text colour
    // instead.
    if (o.detailsDateBackOn)
        p.fillRect(l.detailsDate, WebColour(o.detailsDateBackColor));
    else
        p.fillRect(QRect(l.detailsDate.left(), l.detailsDate.bottom(), l.detailsDate.width(), 1),
                   WebColour(o.detailsDateTextColor));
    text(l.detailsDate, QStringLiteral("Details: Date"), o.detailsDateTextColor, bold);
    text(l.detailsTime, QStringLiteral("2:00 PM "), o.detailsTimeColor, m_text);
    text(l.detailsSubject, QStringLiteral("Item text"), o.detailsSubjectColor, bold);
    text(l.detailsType, QStringLiteral(" ( type )"), o.detailsTypeColor, m_text);
    text(l.detailsNotes, QStringLiteral("Notes"), o.detailsNotesColor, m_text);
}

// HitTest gives a negative index outside every element, and then no signal is sent.
void CWebColorsPreview::mousePressEvent(QMouseEvent *event)
{
    const int element = CWebColorsModel::HitTest(Layout(), event->position().toPoint());
    if (element >= 0)
        emit elementClicked(element);
}

// Both choosers default to the real dialogs. SetColorChooser and SetFileChooser replace them.
CWebColorsPage::CWebColorsPage(CWebPublishOptions &options, QWidget *parent)
    : CPropertyPage(QStringLiteral("Colors"), parent), m_options(options), m_model(options),
      m_chooseColor(ChooseColour), m_chooseFile(ChooseImage)
{
    auto *layout = new QGridLayout(this);
    auto *schemeBox = new QGroupBox(QStringLiteral("Color scheme"), this);
    auto *schemeLayout = new QVBoxLayout(schemeBox);
    scheme = new QComboBox(schemeBox);
    scheme->addItems(CWebColorsModel::SchemeNames());
    itemTypeColors = new QCheckBox(QStringLiteral("&Use item type colors"), schemeBox);
    schemeLayout->addWidget(scheme);
    schemeLayout->addWidget(itemTypeColors);
    layout->addWidget(schemeBox, 0, 0);

    auto *pictureBox = new QGroupBox(QStringLiteral("Background picture"), this);
    auto *pictureLayout = new QGridLayout(pictureBox);
    usePicture = new QCheckBox(QStringLiteral("Use &picture:"), pictureBox);
    picture = new QLineEdit(pictureBox);
    browse = new QPushButton(QStringLiteral("Bro&wse..."), pictureBox);
    pictureLayout->addWidget(usePicture, 0, 0, 1, 2);
    pictureLayout->addWidget(picture, 1, 0);
    pictureLayout->addWidget(browse, 1, 1);
    layout->addWidget(pictureBox, 1, 0);

    auto *colorsBox = new QGroupBox(QStringLiteral("Colors"), this);
    auto *colorsLayout = new QGridLayout(colorsBox);
    element = new QComboBox(colorsBox);
    element->addItems(CWebColorsModel::ElementNames());
    background = new CColorButton(colorsBox);
    text = new CColorButton(colorsBox);
    transparent = new QCheckBox(QStringLiteral("&Transparent"), colorsBox);
    colorsLayout->addWidget(element, 0, 0, 1, 2);
    colorsLayout->addWidget(new QLabel(QStringLiteral("Background"), colorsBox), 1, 0);
    colorsLayout->addWidget(new QLabel(QStringLiteral("Text"), colorsBox), 1, 1);
    colorsLayout->addWidget(background, 2, 0);
    colorsLayout->addWidget(text, 2, 1);
    colorsLayout->addWidget(transparent, 3, 0, 1, 2);
    layout->addWidget(colorsBox, 2, 0);

    preview = new CWebColorsPreview(m_model, m_options, this);
    // The height is fixed at the size hint (190), and spare width and height go elsewhere in the
    // grid.
    preview->setFixedHeight(preview->sizeHint().height());
    layout->addWidget(preview, 0, 1, 3, 1, Qt::AlignTop);
    // Spare height goes below the groups, not between their rows.
    layout->setRowStretch(3, 1);

    // The stored custom colours are loaded before any colour dialog can open, so the dialog shows
    // them.
    LoadCustomColours();
    itemTypeColors->setChecked(m_options.useItemTypeColors);
    usePicture->setChecked(m_options.useBackgroundPicture);
    picture->setText(m_options.backgroundPicture);
    // A stored scheme other than "< Custom >" sets its colours again.
    scheme->setCurrentIndex(m_options.colorScheme);
    m_model.ApplyScheme(m_options.colorScheme);

    connect(scheme, &QComboBox::activated, this, &CWebColorsPage::OnScheme);
    connect(element, &QComboBox::currentIndexChanged, this, &CWebColorsPage::Refresh);
    connect(preview, &CWebColorsPreview::elementClicked, this, &CWebColorsPage::SelectElement);
    connect(background, &QPushButton::clicked, this, [this] { OnColor(true); });
    connect(text, &QPushButton::clicked, this, [this] { OnColor(false); });
    // Refresh sets this box itself, which also emits toggled. The guard keeps those calls from
    // writing transparency back into the model.
    connect(transparent, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        m_model.SetTransparent(element->currentIndex(), on);
        Refresh();
    });
    // These handlers write straight into the dialog's options record, which the preview paints
    // from on Refresh.
    connect(itemTypeColors, &QCheckBox::toggled, this, [this](bool on) {
        m_options.useItemTypeColors = on;
        Refresh();
    });
    connect(usePicture, &QCheckBox::toggled, this, [this](bool on) {
        m_options.useBackgroundPicture = on;
        Refresh();
    });
    // Every edit updates the stored path at once. Publishing later uses it only if it names an
    // existing file.
    connect(picture, &QLineEdit::textChanged, this,
            [this](const QString &path) { m_options.backgroundPicture = path; });
    connect(browse, &QPushButton::clicked, this, [this] {
        // The file dialog starts at the current text, and a cancelled dialog leaves the field as
        // it is.
        const QString chosen = m_chooseFile(picture->text(), this);
        if (!chosen.isEmpty())
            picture->setText(chosen);
    });
    Refresh();
}

void CWebColorsPage::SelectElement(int index)
{
    element->setCurrentIndex(index);
    Refresh();
}

void CWebColorsPage::SetPreviewFont(const QString &face, bool bold, bool italic)
{
    preview->SetFontFace(face, bold, italic);
}

// Every control is set from the model and options here, so this runs after any change to them.
void CWebColorsPage::Refresh()
{
    m_refreshing = true;
    const int e = element->currentIndex();
    const CWebColorsModel::Fields f = m_model.FieldsOf(e);
    // An element with no back or text field shows the body colours on that button.
    background->SetColor(f.back ? *f.back : m_options.bodyBackColor);
    text->SetColor(f.text ? *f.text : m_options.bodyTextColor);
    background->setEnabled(m_model.BackgroundEnabled(e));
    text->setEnabled(m_model.TextEnabled(e));
    transparent->setEnabled(m_model.HasTransparentCheck(e));
    transparent->setChecked(m_model.IsTransparent(e));
    // The picture field and Browse follow the check box, and are disabled while no picture is
    // used.
    picture->setEnabled(usePicture->isChecked());
    browse->setEnabled(usePicture->isChecked());
    // The combo is set from the model's scheme, so a colour edit that changes the model's scheme
    // shows here.
    scheme->setCurrentIndex(m_model.Scheme());
    m_refreshing = false;
    // The repaint is requested after the guard is cleared, and the preview reads the updated
    // options.
    preview->update();
}

void CWebColorsPage::OnScheme(int index)
{
    m_model.ApplyScheme(index);
    Refresh();
}

// FieldsOf gives pointers to the element's colours. A null pointer means the element has no such
// colour, and the button does nothing.
void CWebColorsPage::OnColor(bool back)
{
    const int e = element->currentIndex();
    const CWebColorsModel::Fields f = m_model.FieldsOf(e);
    std::uint32_t *field = back ? f.back : f.text;
    if (!field)
        return;
    // The dialog opens at the field's current value. The chosen colour goes through the model's
    // setters rather than straight through the pointer.
    const std::optional<std::uint32_t> chosen = m_chooseColor(*field, this);
    if (!chosen)
        return;
    if (back)
        m_model.SetBackground(e, *chosen);
    else
        m_model.SetText(e, *chosen);
    Refresh();
}

void CWebColorsPage::Store()
{
    // The page edits the dialog's record in place; what is left is the shared custom colours.
    StoreCustomColours();
}
