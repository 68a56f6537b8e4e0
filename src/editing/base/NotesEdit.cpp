// The notes field.
#include "editing/base/NotesEdit.h"

#include "core/system/Messages.h"
#include "editing/base/FieldText.h"
#include "editing/base/InsertDateTimeDlg.h"
#include "editing/base/LinkDetector.h"
#include "editing/base/LinkHighlighter.h"
#include "editing/base/ReminderWindowsGate.h"
#include "toolkit/controls/LinkOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

NotesCommandState NotesCommandState::For(bool readOnly, bool hasSelection, bool canPaste, bool canUndo)
{
    NotesCommandState s;
    const bool editable = !readOnly;
    s.undo = editable && canUndo;
    s.cut = editable && hasSelection;
    s.copy = hasSelection;
    s.paste = editable && canPaste;
    s.clear = editable && hasSelection;
    s.selectAll = true;
    s.insertDateTime = editable;
    return s;
}

CNotesEdit::CNotesEdit(QWidget *parent, int maxLength) : QTextEdit(parent), m_maxLength(maxLength)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    viewport()->setMouseTracking(true); // the hand over a link
    m_links = new CLinkHighlighter(document(), this);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_updating)
            EnforceLimit();
    });
}

QString CNotesEdit::GetStoredText() const
{
    // The plain text of the document turns no-break spaces into spaces and line separators into
    // line ends; the raw text keeps them, with paragraph separators between the lines.
    const QString raw = document()->toRawText();
    if (m_keepsStored && raw == m_shownText)
        return m_storedText;
    QString text = raw;
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

void CNotesEdit::SetStoredText(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_updating = true;
    setPlainText(plain.left(m_maxLength));
    // Saving ends the notes with a line break, also notes that fill the field: that break
    // alone over the limit is no text the field lost, and the record keeps it.
    const bool overByClosingBreak = plain.size() == m_maxLength + 1 && plain.endsWith(QLatin1Char('\n'));
    m_keepsStored = plain.size() <= m_maxLength || overByClosingBreak;
    m_storedText = text;
    m_shownText = document()->toRawText();
    m_updating = false;
    document()->setModified(false);
}

void CNotesEdit::EnforceLimit()
{
    const QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return;
    m_updating = true;
    QTextCursor cursor(document());
    cursor.setPosition(int(CFieldText::Boundary(text, m_maxLength)));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_updating = false;
    Beep();
}

void CNotesEdit::Beep()
{
    if (IMessagePort *port = GetMessagePort())
        port->Beep();
    else
        QApplication::beep();
}

void CNotesEdit::UpdateLinks()
{
    m_links->rehighlight();
}

bool CNotesEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() || (!m_plainPaste && QTextEdit::canInsertFromMimeData(source));
}

int CNotesEdit::RoomLeft() const
{
    const QTextCursor cursor = textCursor();
    return m_maxLength - int(toPlainText().size()) + (cursor.selectionEnd() - cursor.selectionStart());
}

void CNotesEdit::insertFromMimeData(const QMimeData *source)
{
    // Records hold plain text: formatting is never taken over.
    if (source->hasText()) {
        QString text = source->text();
        if (m_singleLine)
            text.replace(QLatin1String("\r\n"), QLatin1String(" "))
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
        // Only what fits is pasted: a text cut after the paste would be a second undo step, and
        // undoing it would bring back a text over the limit.
        const int room = std::max(0, RoomLeft());
        if (text.size() > room) {
            text.truncate(CFieldText::Boundary(text, room));
            Beep();
        }
        textCursor().insertText(text);
    } else if (!m_plainPaste) {
        QTextEdit::insertFromMimeData(source);
    }
}

void CNotesEdit::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_singleLine && !ctrl) {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog)
                continue;
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            return;
        }
        return; // never a line break in a one-line field
    }
    if (ctrl && enter) {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(w)) {
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                break;
            }
        }
        return;
    }
    if (ctrl && (event->modifiers() & Qt::ShiftModifier) && event->key() == Qt::Key_D) {
        if (!isReadOnly())
            InsertDateTime();
        return;
    }
    // A character typed into a full field is refused before it goes in, so that Undo never meets
    // a text over the limit.
    const bool insertsText = !ctrl && (enter || (!event->text().isEmpty() && event->text().at(0).isPrint()));
    if (insertsText && !isReadOnly() && RoomLeft() < std::max<int>(1, int(event->text().size()))) {
        Beep();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CNotesEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // The field's own context menu takes the focus for a moment: that is no leaving the field,
    // and the owner must not act on the text (a subject's type prefix) under the open menu.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (document()->isModified()) {
        document()->setModified(false);
        emit notesChanged();
    }
}

void CNotesEdit::InsertDateTime()
{
    CInsertDateTimeDlg dialog(this);
    CReminderWindowsGate::Hold gate;
    if (dialog.exec() == QDialog::Accepted)
        textCursor().insertText(dialog.GetResult());
}

QMenu *CNotesEdit::CreateNotesMenu(QWidget *parent)
{
    const bool hasSelection = textCursor().hasSelection();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const NotesCommandState state = NotesCommandState::For(
        isReadOnly(), hasSelection, clip && canInsertFromMimeData(clip), document()->isUndoAvailable());
    auto *menu = new QMenu(parent);
    menu->addAction(tr("&Undo"), this, &QTextEdit::undo)->setEnabled(state.undo);
    menu->addSeparator();
    menu->addAction(tr("Cu&t"), this, &QTextEdit::cut)->setEnabled(state.cut);
    menu->addAction(tr("&Copy"), this, &QTextEdit::copy)->setEnabled(state.copy);
    menu->addAction(tr("&Paste"), this, &QTextEdit::paste)->setEnabled(state.paste);
    menu->addAction(tr("Clea&r"), this, [this] { textCursor().removeSelectedText(); })
        ->setEnabled(state.clear);
    menu->addSeparator();
    menu->addAction(tr("Select A&ll"), this, &QTextEdit::selectAll);
    if (state.insertDateTime) {
        menu->addSeparator();
        menu->addAction(tr("Insert &Date && Time"), this, &CNotesEdit::InsertDateTime);
    }
    return menu;
}

void CNotesEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateNotesMenu(this);
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(cursorRect().bottomLeft())
                          : event->globalPos();
    menu->exec(at);
    delete menu;
}

QUrl CNotesEdit::LinkAt(const QPoint &point) const
{
    const QPoint inText = point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(inText, Qt::ExactHit);
    if (position < 0)
        return {};
    const QTextBlock block = document()->findBlock(position);
    QString text = block.text();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const int at = position - block.position();
    for (const DetectedLink &link : CLinkDetector::Find(text))
        if (at >= link.start && at < link.start + link.length)
            return link.url;
    return {};
}

bool CNotesEdit::OpenLinkAt(const QPoint &point)
{
    const QUrl url = LinkAt(point);
    if (url.isEmpty() || !CLinkDetector::MayOpen(url))
        return false;
    emit linkActivated(url);
    return CLinkOpener::Open(url);
}

void CNotesEdit::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    if (event->buttons() == Qt::NoButton)
        viewport()->setCursor(LinkAt(event->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void CNotesEdit::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        UpdateLinks(); // the link colour is the palette's
}

void CNotesEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->pos();
    QTextEdit::mouseReleaseEvent(event);
    // Only a plain left click opens a link; a drag that selected text does not.
    if (event->button() == Qt::LeftButton && !textCursor().hasSelection())
        OpenLinkAt(point);
}
