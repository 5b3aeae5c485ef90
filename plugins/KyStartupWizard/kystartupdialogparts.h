#pragma once

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;
class QVBoxLayout;

// What the wizard's dialogs have in common: their caption and layout, the row of buttons with
// the what's-this button first, and the question dialogs' label and check box.
class KyStartupDialogParts
{
public:
    // Caption, window flags, deletion on close and the vertical layout (margin and spacing 10).
    static QVBoxLayout* begin(QDialog* dialog);
    // The flat button row with the what's-this button and an expanding spacer.
    static QHBoxLayout* buttonRow(QDialog* dialog, QVBoxLayout* layout);
    static QPushButton* button(QDialog* dialog, QHBoxLayout* row, const QString& text, int minimumWidth,
                               const QString& whatsThis);
    // A question dialog: its question, the "Do not show this dialog again" box and Yes and No.
    static QCheckBox* buildQuestion(QDialog* dialog, const QString& question);
    // The minimum size hint, at least width by height, then fixed.
    static void fixSize(QDialog* dialog, int width, int height);
};
