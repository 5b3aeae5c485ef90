/*
 * Declares the scripts' one-line edit field: properties for its lasting settings and slots for
 * editing, cursor moves and the clipboard. Three of the signals are relayed from the wrapped
 * QLineEdit, while lostFocus comes from the event filter that the constructor installs on it.
 */
#pragma once

#include "script/kywidget.h"

class QLineEdit;

// The scripts' one-line edit field.
class KYCORE_EXPORT KyLineEdit : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(bool modified READ isModified)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool frame READ hasFrame WRITE setFrame)
    Q_PROPERTY(QString text READ getText WRITE setText)
    Q_PROPERTY(QString inputMask READ getInputMask WRITE setInputMask)
    Q_PROPERTY(int alignment READ getAlignment WRITE setAlignment)
    Q_PROPERTY(int maxLength READ getMaxLength WRITE setMaxLength)
    Q_PROPERTY(int cursorPosition READ getCursorPosition WRITE setCursorPosition)

public:
    explicit KyLineEdit(KyWidget* parent);
    ~KyLineEdit() override;

    // Edited since the text was last written or clearModified.
    bool isModified() const;
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool hasFrame() const;
    void setFrame(bool frame);
    QString getText() const;
    void setText(const QString& text);
    QString getInputMask() const;
    void setInputMask(const QString& mask);
    // Qt::Alignment flags combined into an int, both here and in the setter.
    int getAlignment() const;
    void setAlignment(int alignment);
    int getMaxLength() const;
    void setMaxLength(int length);
    // Counted in characters from 0, the place before the first one.
    int getCursorPosition() const;
    void setCursorPosition(int position);

public slots:
    void selectAll();
    void deselect();
    void clear();
    // Marks the current text as unmodified without changing it.
    void clearModified();
    bool hasAcceptableInput() const;
    bool hasSelectedText() const;
    QString selectedText() const;
    // -1 without a selection.
    int selectionStart() const;
    // length may be negative, to select backwards from start.
    void setSelection(int start, int length);
    // mark extends the selection as the cursor moves.
    void cursorForward(bool mark, int steps = 1);
    void cursorBackward(bool mark, int steps = 1);
    // Word moves take no step count; each call goes one word.
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);
    void backspace();
    void del();
    void home(bool mark);
    void end(bool mark);
    void cut();
    void copy();
    void paste();

signals:
    // Sent for changes made by code as well as by typing.
    void textChanged(const QString& text);
    void returnPressed();
    void lostFocus();
    void selectionChanged();

protected:
    // Watches the wrapped field for FocusOut and hands each event on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Can be null, so the methods test it before use.
    QLineEdit* lineEdit() const;
};
