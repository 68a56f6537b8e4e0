// The HTML page of publishing.
#include "output/web/pages/WebHtmlPage.h"

#include "core/system/Messages.h"
#include "output/web/WebPublishOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Gives the chosen font, or nothing when the dialog is cancelled, so a caller can tell a cancel
// apart from picking the starting font unchanged.
std::optional<QFont> ChooseFont(const QFont &start, QWidget *parent)
{
    bool ok = false;
    // QFontDialog sets ok to false on Cancel; the returned font is then ignored.
    const QFont chosen = QFontDialog::getFont(&ok, start, parent);
    if (!ok)
        return std::nullopt;
    return chosen;
}

// A label whose mnemonic moves the focus to the control.
QLabel *Buddy(const QString &text, QWidget *control)
{
    // The label is given the control's parent, so the control must already have a parent. Header
    // and footer labels land in the Advanced box, the others on the page.
    auto *label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    return label;
}

} // namespace

CWebHtmlPage::CWebHtmlPage(CWebPublishOptions &options, QWidget *parent)
    : CPropertyPage(QStringLiteral("HTML"), parent), m_options(options), m_chooser(ChooseFont)
{
    auto *layout = new QGridLayout(this);
    int row = 0;
    title = new QLineEdit(this);
    // No maximum length: a field that cut a pasted title would publish another one unasked; a
    // title that is too long is refused whole, with a message, when the page is left.
    insertTitle = new QCheckBox(QStringLiteral("Insert in page"), this);
    layout->addWidget(Buddy(QStringLiteral("Page &title:"), title), row, 0);
    layout->addWidget(title, row, 1, 1, 2);
    layout->addWidget(insertTitle, row++, 3);
    font = new QLineEdit(this);
    font->setReadOnly(true);
    chooseFont = new QPushButton(QStringLiteral("&Font..."), this);
    // The face field is read-only, so the mnemonic moves the focus to the Font button, the only
    // way to change the face.
    layout->addWidget(Buddy(QStringLiteral("Pa&ge font:"), chooseFont), row, 0);
    layout->addWidget(font, row, 1, 1, 2);
    layout->addWidget(chooseFont, row++, 3);
    fixedSize = new QCheckBox(QStringLiteral("Fi&xed font size:"), this);
    size = new QLineEdit(this);
    // Display only: the size comes from the font dialog and is never typed in.
    size->setEnabled(false);
    alignment = new QComboBox(this);
    alignment->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    layout->addWidget(fixedSize, row, 0);
    layout->addWidget(size, row, 1);
    layout->addWidget(Buddy(QStringLiteral("&Align month calendar dates:"), alignment), row, 2);
    layout->addWidget(alignment, row++, 3);
    // "Fi&xed font size:" has the x: the width takes the next free letter of its label.
    fixedWidth = new QCheckBox(QStringLiteral("Fixed page &width:"), this);
    width = new QLineEdit(this);
    // Allows at most five digits. The real range (kMinPageWidth to kMaxPageWidth) is checked in
    // OnKillActive.
    width->setValidator(new QIntValidator(0, 99999, width));
    layout->addWidget(fixedWidth, row, 0);
    layout->addWidget(width, row++, 1);
    auto *advanced = new QGroupBox(QStringLiteral("Advanced"), this);
    auto *advancedLayout = new QVBoxLayout(advanced);
    head = new QPlainTextEdit(advanced);
    header = new QPlainTextEdit(advanced);
    footer = new QPlainTextEdit(advanced);
    for (QPlainTextEdit *edit : {head, header, footer})
        edit->setMaximumHeight(110);
    advancedLayout->addWidget(
        new QLabel(QStringLiteral("HEAD section (type your HTML code here):"), advanced));
    advancedLayout->addWidget(head);
    advancedLayout->addWidget(
        Buddy(QStringLiteral("BODY section - &Header (type your HTML code here):"), header));
    advancedLayout->addWidget(header);
    advancedLayout->addWidget(
        Buddy(QStringLiteral("BODY section - F&ooter (type your HTML code here):"), footer));
    advancedLayout->addWidget(footer);
    layout->addWidget(advanced, row, 0, 1, 4);

    const CWebPublishOptions &o = options;
    title->setText(o.pageTitle);
    insertTitle->setChecked(o.insertTitle);
    m_face = o.fontName;
    m_bold = o.fontBold;
    m_italic = o.fontItalic;
    m_points = o.fixedFontSize;
    font->setText(m_face);
    fixedSize->setChecked(o.useFixedFontSize);
    size->setText(QString::number(m_points));
    // A stored alignment above 2 shows as Right rather than as no selection.
    alignment->setCurrentIndex(std::min<int>(o.dateAlignment, 2));
    fixedWidth->setChecked(o.useFixedWidth);
    // A stored width outside the allowed range is shown clamped, so a fresh page passes
    // OnKillActive unless the user types a bad one.
    width->setText(QString::number(std::clamp<int>(int(o.pageWidth), CWebPublishOptions::kMinPageWidth,
                                                   CWebPublishOptions::kMaxPageWidth)));
    // Enabled to match the stored choice; the connection below keeps it matched afterwards.
    width->setEnabled(o.useFixedWidth);
    head->setPlainText(o.headHtml);
    header->setPlainText(o.headerHtml);
    footer->setPlainText(o.footerHtml);
    // Keeps width editable only while a fixed width is chosen.
    connect(fixedWidth, &QCheckBox::toggled, width, &QWidget::setEnabled);
    connect(chooseFont, &QPushButton::clicked, this, &CWebHtmlPage::OnFont);
}

void CWebHtmlPage::OnFont()
{
    // The dialog starts on the face by its whole name; a cut one names another font, or none.
    QFont start(m_face);
    // Bold and italic are carried over so the dialog opens on the current style, not only the
    // face.
    start.setBold(m_bold);
    start.setItalic(m_italic);
    start.setPointSize(m_points);
    const std::optional<QFont> chosen = m_chooser(start, this);
    if (!chosen)
        return;
    // Only a true bold counts; a semibold face is written as normal weight.
    m_bold = chosen->weight() == QFont::Bold;
    m_italic = chosen->italic();
    // pointSize() is -1 for a pixel-sized font, which gives 12. The result is then kept to 8..36:
    // 48 becomes 36, 6 becomes 8.
    m_points = std::clamp(chosen->pointSize() > 0 ? chosen->pointSize() : 12, 8, 36);
    m_face = chosen->family();
    font->setText(m_face);
    size->setText(QString::number(m_points));
    // Listeners read the new face through FontFace, FontBold and FontItalic.
    emit fontChanged();
}

bool CWebHtmlPage::OnKillActive()
{
    // The length is counted in UTF-16 code units. A 256-unit title is refused, and the page keeps
    // the focus.
    if (title->text().size() > kMaxTitleLength) {
        ShowWarningText(QStringLiteral("The page title is %1 characters long; it may have at most %2.\n"
                                       "Please shorten it.")
                            .arg(title->text().size())
                            .arg(kMaxTitleLength),
                        this);
        title->setFocus();
        return false;
    }
    // The width is checked only while it is used. Empty text fails toInt and is refused like an
    // out-of-range number.
    if (fixedWidth->isChecked()) {
        bool ok = false;
        const int w = width->text().toInt(&ok);
        if (!ok || w < CWebPublishOptions::kMinPageWidth || w > CWebPublishOptions::kMaxPageWidth) {
            ShowWarningText(QStringLiteral("Please enter an integer between %1 and %2.")
                                .arg(CWebPublishOptions::kMinPageWidth)
                                .arg(CWebPublishOptions::kMaxPageWidth),
                            this);
            width->setFocus();
            return false;
        }
    }
    return true;
}

void CWebHtmlPage::Store()
{
    CWebPublishOptions &o = m_options;
    o.pageTitle = title->text();
    o.insertTitle = insertTitle->isChecked();
    o.fontName = m_face;
    o.fontBold = m_bold;
    o.fontItalic = m_italic;
    o.useFixedFontSize = fixedSize->isChecked();
    // Values set by OnFont lie in 8..36, so they fit the byte unchanged.
    o.fixedFontSize = std::uint8_t(m_points);
    // An index of -1 from an empty combo is stored as 0, Left.
    o.dateAlignment = std::uint8_t(std::clamp(alignment->currentIndex(), 0, 2));
    o.useFixedWidth = fixedWidth->isChecked();
    if (fixedWidth->isChecked())
        o.pageWidth = std::uint32_t(width->text().toInt());
    o.headHtml = head->toPlainText();
    o.headerHtml = header->toPlainText();
    o.footerHtml = footer->toPlainText();
}
