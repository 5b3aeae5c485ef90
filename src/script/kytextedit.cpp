/*
 * Carries script calls to the QTextEdit held by KyWidget. Accessors fetch it afresh through
 * textEdit() and test it, since it can be destroyed while the wrapper lives; reads then give an
 * empty value, 0, false or -1. Nothing is cached here: text, formats and selection live in the
 * QTextEdit and its document. The font and colour setters work on the selection or at the cursor,
 * not on the whole text.
 */
#include "script/kytextedit.h"

#include "script/kyscriptnew.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QTextEdit>

namespace {

// Links are drawn without an underline while the document's style sheet says so.
const char* const kyTextEditPlainLinks = "a { text-decoration: none; }";

} // namespace

KyTextEdit::KyTextEdit(KyWidget* parent) : KyTextEdit(kyScriptNew<QTextEdit>(widgetOf(parent)))
{
}

// For subclasses that bring their own kind of QTextEdit; KyWidget's constructor dereferences the
// pointer, so it must not be null.
KyTextEdit::KyTextEdit(QTextEdit* edit) : KyWidget(edit)
{
}

KyTextEdit::~KyTextEdit() = default;

QTextEdit* KyTextEdit::textEdit() const
{
    // The cast holds because both constructors hand KyWidget a QTextEdit, and a null pointer stays
    // null through it.
    return static_cast<QTextEdit*>(getWidget());
}

QString KyTextEdit::text(int para) const
{
    QTextEdit* e = textEdit();
    if (!e || para < 0)
        return QString();
    // Blocks count from 0: with two paragraphs, 0 and 1 find one and 2 finds an invalid block.
    const QTextBlock block = e->document()->findBlockByNumber(para);
    return block.isValid() ? block.text() : QString();
}

QString KyTextEdit::paragraphText(int para) const
{
    return text(para);
}

QString KyTextEdit::getText() const
{
    QTextEdit* e = textEdit();
    return e ? e->toPlainText() : QString();
}

void KyTextEdit::setText(const QString& text)
{
    if (QTextEdit* e = textEdit())
        e->setText(text);
}

QString KyTextEdit::getContext() const
{
    QTextEdit* e = textEdit();
    return e ? e->document()->metaInformation(QTextDocument::DocumentUrl) : QString();
}

QString KyTextEdit::getDocumentTitle() const
{
    QTextEdit* e = textEdit();
    return e ? e->documentTitle() : QString();
}

int KyTextEdit::getParagraphs() const
{
    QTextEdit* e = textEdit();
    // An empty document still has one block, so 0 comes only from a destroyed widget.
    return e ? e->document()->blockCount() : 0;
}

int KyTextEdit::getLines() const
{
    QTextEdit* e = textEdit();
    if (!e)
        return 0;
    int lines = 0;
    // A block not laid out yet has no lines and counts as one: blocks with 4 and 0 lines give 4 +
    // 1 = 5.
    for (QTextBlock block = e->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    return lines;
}

int KyTextEdit::getLength() const
{
    QTextEdit* e = textEdit();
    // Counts UTF-16 units and one for each paragraph break: "ab" and "cd" as two paragraphs give
    // 5.
    return e ? int(e->toPlainText().size()) : 0;
}

bool KyTextEdit::isItalic() const
{
    QTextEdit* e = textEdit();
    return e && e->fontItalic();
}

void KyTextEdit::setItalic(bool italic)
{
    if (QTextEdit* e = textEdit())
        e->setFontItalic(italic);
}

bool KyTextEdit::isBold() const
{
    QTextEdit* e = textEdit();
    return e && e->fontWeight() >= QFont::Bold;
}

void KyTextEdit::setBold(bool bold)
{
    if (QTextEdit* e = textEdit())
        e->setFontWeight(bold ? QFont::Bold : QFont::Normal);
}

bool KyTextEdit::isUnderline() const
{
    QTextEdit* e = textEdit();
    return e && e->fontUnderline();
}

void KyTextEdit::setUnderline(bool underline)
{
    if (QTextEdit* e = textEdit())
        e->setFontUnderline(underline);
}

QColor KyTextEdit::getColor() const
{
    QTextEdit* e = textEdit();
    return e ? e->textColor() : QColor();
}

void KyTextEdit::setColor(const QColor& color)
{
    if (QTextEdit* e = textEdit())
        e->setTextColor(color);
}

bool KyTextEdit::getLinkUnderline() const
{
    QTextEdit* e = textEdit();
    return e && !e->document()->defaultStyleSheet().contains(QLatin1String(kyTextEditPlainLinks));
}

void KyTextEdit::setLinkUnderline(bool underline)
{
    QTextEdit* e = textEdit();
    // Leaving when nothing changes keeps the rule from being appended twice.
    if (!e || underline == getLinkUnderline())
        return;
    QString sheet = e->document()->defaultStyleSheet();
    if (underline)
        sheet.remove(QLatin1String(kyTextEditPlainLinks));
    else
        sheet += QLatin1String(kyTextEditPlainLinks);
    // Qt applies the sheet to HTML inserted from now on; text already in the document keeps its
    // look.
    e->document()->setDefaultStyleSheet(sheet);
}

int KyTextEdit::getPointSize() const
{
    QTextEdit* e = textEdit();
    // fontPointSize() is 0 where the text sets no size of its own, so the widget's font answers;
    // 10.5 rounds to 11.
    return e ? qRound(e->fontPointSize() > 0 ? e->fontPointSize() : e->font().pointSizeF()) : 0;
}

void KyTextEdit::setPointSize(int size)
{
    QTextEdit* e = textEdit();
    if (e && size > 0)
        e->setFontPointSize(size);
}

bool KyTextEdit::hasSelectedText() const
{
    QTextEdit* e = textEdit();
    return e && e->textCursor().hasSelection();
}

QString KyTextEdit::selectedText() const
{
    QTextEdit* e = textEdit();
    if (!e)
        return QString();
    // The cursor marks paragraph ends with the Unicode separator; scripts expect line feeds.
    QString text = e->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QPair<int, int> KyTextEdit::selectionBound(bool end) const
{
    QTextEdit* e = textEdit();
    if (!e || !e->textCursor().hasSelection())
        return {-1, -1};
    const QTextCursor cursor = e->textCursor();
    const int position = end ? cursor.selectionEnd() : cursor.selectionStart();
    const QTextBlock block = e->document()->findBlock(position);
    // The start never lies after the end, whichever way the user dragged. With paragraphs "abc"
    // and "defg" the second block begins at 4, so a selection end at 6 gives paragraph 1, index 2,
    // one past the last selected character.
    return {block.blockNumber(), position - block.position()};
}

int KyTextEdit::selectionParaStart() const
{
    return selectionBound(false).first;
}

int KyTextEdit::selectionIndexStart() const
{
    return selectionBound(false).second;
}

int KyTextEdit::selectionParaEnd() const
{
    return selectionBound(true).first;
}

int KyTextEdit::selectionIndexEnd() const
{
    return selectionBound(true).second;
}

void KyTextEdit::append(const QString& text)
{
    if (QTextEdit* e = textEdit())
        e->append(text);
}

void KyTextEdit::clear()
{
    if (QTextEdit* e = textEdit())
        e->clear();
}
