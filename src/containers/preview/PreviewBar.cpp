// The shared part of the preview pane's bars.
#include "containers/preview/PreviewBar.h"

#include "editing/base/DialogSupport.h"
#include "editing/base/NotesEdit.h"
#include "editing/types/ItemTypeEdit.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {
// Cells of the item glyph strip the pictures come from.
constexpr int kGlyphRecurring = 0;
// The occurrence picture takes this cell of the strip; the series picture takes cell
// kGlyphRecurring.
constexpr int kGlyphChanged = 2;
constexpr int kGlyphWidth = 14;
constexpr int kGlyphHeight = 11;

// Paints one glyph cell into a transparent pixmap of exactly one cell's size, with the pen in the
// palette's window text colour, so the picture follows the current colour scheme.
QPixmap GlyphPixmap(int glyph)
{
    QPixmap pixmap(kGlyphWidth, kGlyphHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPalette().color(QPalette::WindowText));
    DrawItemGlyph(painter, glyph, 0, 0, kGlyphWidth, kGlyphHeight, kGlyphWidth);
    return pixmap;
}

// Editing is off, but the text stays selectable and links stay clickable. The base takes the given
// palette's button colour, the same colour AddField gives the value fields, so every read-only box
// looks alike.
void MakeReadOnlyNotes(CNotesEdit *edit, const QPalette &palette)
{
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                  Qt::LinksAccessibleByMouse);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(p);
}

QFrame *Separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

// Builds row 0 (picture, subject, item type) and the separator in row 1. A derived bar adds its
// own rows from row 2, then calls FinishLayout to place the notes and categories below them.
CPreviewBar::CPreviewBar(QWidget *parent) : QWidget(parent)
{
    // The bar reads as the program's boxes do.
    ApplyReadingOrder(this);
    setAutoFillBackground(true);
    m_grid = new QGridLayout(this);
    // Compact: the pane's default height (201 pixels) holds every row.
    m_grid->setContentsMargins(8, 4, 8, 4);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(3);

    m_picture = new QLabel(this);
    m_picture->setFixedSize(kGlyphWidth + 2, kGlyphHeight + 2);
    m_subject = new CNotesEdit(this, 255);
    m_subject->setObjectName(QStringLiteral("subject"));
    m_subject->setLineWrapMode(QTextEdit::NoWrap);
    m_subject->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_subject->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One text line plus 8 pixels: with wrapping and both scroll bars off, the subject stays a
    // single line.
    m_subject->setFixedHeight(m_subject->fontMetrics().height() + 8);
    m_notes = new CNotesEdit(this);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setMinimumHeight(m_notes->fontMetrics().height() + 8);
    MakeReadOnlyNotes(m_subject, palette());
    MakeReadOnlyNotes(m_notes, palette());
    // The type shown as a band in its own colours and icon, as the editors show it.
    m_itemType = new CItemTypeEdit(this);
    m_itemType->setObjectName(QStringLiteral("itemType"));
    m_itemType->setEnabled(false);
    m_itemType->setMinimumWidth(120);
    // Made through AddField, so the categories box is in m_fields, is found by
    // Field(kCategoriesId) and is listed by FocusFields.
    m_categories = AddField(kCategoriesId);

    auto *subjectRow = new QHBoxLayout;
    subjectRow->setSpacing(6);
    subjectRow->addWidget(m_picture);
    subjectRow->addWidget(AddLabel(tr("Subject:")));
    subjectRow->addWidget(m_subject, 1);
    subjectRow->addSpacing(6);
    subjectRow->addWidget(AddLabel(tr("Item type:")));
    subjectRow->addWidget(m_itemType);
    // Six columns wide, the same span FinishLayout uses for its separator, notes and categories.
    m_grid->addLayout(subjectRow, 0, 0, 1, 6);
    m_grid->addWidget(Separator(this), 1, 0, 1, 6);
}

// The field is only created and registered, not placed; the caller puts it in the grid. The
// controlId property is the key Field searches by.
QLineEdit *CPreviewBar::AddField(int controlId)
{
    auto *field = new QLineEdit(this);
    field->setReadOnly(true);
    field->setProperty("controlId", controlId);
    field->setObjectName(QStringLiteral("field%1").arg(controlId));
    QPalette p = field->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Button));
    field->setPalette(p);
    m_fields.append(field);
    return field;
}

QLabel *CPreviewBar::AddLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    return label;
}

// Example: firstRow 2 and rows 3 put the separator in row 5, the notes in row 6 and the categories
// in row 7. Only row 6 stretches, so the notes take the spare height, while columns 1 and 4 share
// the spare width.
void CPreviewBar::FinishLayout(int firstRow, int rows)
{
    // Rows of the bar itself run from firstRow; the notes take the rest of the height.
    const int sep = firstRow + rows;
    m_grid->addWidget(Separator(this), sep, 0, 1, 6);
    m_grid->addWidget(AddLabel(tr("Notes:")), sep + 1, 0, Qt::AlignTop);
    m_grid->addWidget(m_notes, sep + 1, 1, 1, 5);
    m_grid->addWidget(AddLabel(tr("Categories:")), sep + 2, 0);
    m_grid->addWidget(m_categories, sep + 2, 1, 1, 5);
    m_grid->setRowStretch(sep + 1, 1);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(4, 1);
}

// Searches in the order the fields were added; if two fields share an id, the first one wins.
QLineEdit *CPreviewBar::Field(int controlId) const
{
    for (QLineEdit *field : m_fields)
        if (field->property("controlId").toInt() == controlId)
            return field;
    return nullptr;
}

// Subject and notes come first, then the value fields in the order they were added, with
// categories first among them. The disabled item-type field is left out.
QList<QWidget *> CPreviewBar::FocusFields() const
{
    QList<QWidget *> out{m_subject, m_notes};
    for (QLineEdit *field : m_fields)
        out.append(field);
    return out;
}

void CPreviewBar::SetCommon(PreviewIcon icon, const QString &itemType, const QString &subject, const QString &notes,
                            const QString &categories)
{
    m_icon = icon;
    switch (icon) {
    case PreviewIcon::Series:
        m_picture->setPixmap(GlyphPixmap(kGlyphRecurring));
        m_picture->setToolTip(tr("Recurring item"));
        break;
    case PreviewIcon::Occurrence:
        m_picture->setPixmap(GlyphPixmap(kGlyphChanged));
        m_picture->setToolTip(tr("One occurrence of a recurring item"));
        break;
    case PreviewIcon::None:
        m_picture->clear();
        m_picture->setToolTip(QString());
        break;
    }
    m_itemType->SetItemType(itemType);
    m_itemType->setText(itemType);
    m_subject->SetStoredText(subject);
    m_notes->SetStoredText(notes);
    m_categories->setText(categories);
    // Scrolls a long categories list back to its start, so its first entries show.
    m_categories->setCursorPosition(0);
}
