#pragma once

#include "script/kywidget.h"

#include <QtCore/QPair>

class QTextEdit;

// The scripts' rich-text edit area. Its paragraphs are the text's blocks, and lines are counted as
// laid out. The four selection slots answer the bounds of the selection as paragraph and index,
// -1 each without one.
class KYCORE_EXPORT KyTextEdit : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ getText WRITE setText)
    Q_PROPERTY(QString context READ getContext)
    Q_PROPERTY(QString documentTitle READ getDocumentTitle)
    Q_PROPERTY(int paragraphs READ getParagraphs)
    Q_PROPERTY(int lines READ getLines)
    Q_PROPERTY(int length READ getLength)
    Q_PROPERTY(bool italic READ isItalic WRITE setItalic)
    Q_PROPERTY(bool bold READ isBold WRITE setBold)
    Q_PROPERTY(bool underline READ isUnderline WRITE setUnderline)
    Q_PROPERTY(QColor color READ getColor WRITE setColor)
    Q_PROPERTY(bool linkUnderline READ getLinkUnderline WRITE setLinkUnderline)
    Q_PROPERTY(int pointSize READ getPointSize WRITE setPointSize)

public:
    explicit KyTextEdit(KyWidget* parent);
    ~KyTextEdit() override;

    // The text of a paragraph; a null string for one that does not exist. Scripts read the whole
    // text under the name text, so they reach this as paragraphText.
    QString text(int para) const;

    QString getText() const;
    void setText(const QString& text);
    // Where the text's relative references are read from.
    QString getContext() const;
    QString getDocumentTitle() const;
    int getParagraphs() const;
    int getLines() const;
    int getLength() const;
    bool isItalic() const;
    void setItalic(bool italic);
    bool isBold() const;
    void setBold(bool bold);
    bool isUnderline() const;
    void setUnderline(bool underline);
    QColor getColor() const;
    void setColor(const QColor& color);
    bool getLinkUnderline() const;
    void setLinkUnderline(bool underline);
    int getPointSize() const;
    void setPointSize(int size);

public slots:
    QString paragraphText(int para) const;
    bool hasSelectedText() const;
    QString selectedText() const;
    int selectionParaStart() const;
    int selectionIndexStart() const;
    int selectionParaEnd() const;
    int selectionIndexEnd() const;
    // A new paragraph at the end.
    void append(const QString& text);
    void clear();

protected:
    explicit KyTextEdit(QTextEdit* edit);
    QTextEdit* textEdit() const;

private:
    // Paragraph and index of the selection's start (or end); -1 each without a selection.
    QPair<int, int> selectionBound(bool end) const;
};
