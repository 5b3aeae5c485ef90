#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QScrollArea>

#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// A row of list columns side by side, one per level of a hierarchy, scrolled sideways: as many
// columns of at least 120 pixels as the width holds, or one of the whole width. Columns are made
// once and reused; a rename editor floats over an entry.
class KYCORE_EXPORT KyColumnView : public QScrollArea
{
    Q_OBJECT

public:
    explicit KyColumnView(QWidget* parent);
    ~KyColumnView() override;

    // The width of every column for a visible width; single is set when only one fits.
    static int columnWidth(int visibleWidth, bool* single);

    int boxCount() const;
    int usedBoxes() const;
    int boxWidth() const;
    int level() const;
    bool isSingleColumn() const;
    bool isRenaming() const;
    QString renameText() const;
    void setRenameText(const QString& text);

protected slots:
    void scrollToLevel(int level);

protected:
    QWidget* contents() const;
    QListWidget* boxAt(int column) const;
    void setLevel(int level);
    // The first column not in use, or null when every column made is in use.
    QListWidget* unusedBox() const;
    // Takes a new column for good.
    void appendBox(QListWidget* box);
    // Puts the next column in use and shows it.
    void useNextBox(QListWidget* box);
    // Empties and hides the columns from the given one on.
    void clearBoxes(int from);
    // Before a column is emptied.
    virtual void boxClearing(QListWidget* box);
    void layoutBoxes();
    void resizeEvent(QResizeEvent* event) override;
    QLineEdit* editor() const;
    // Opens the editor over the entry with the text.
    void openEditor(QListWidget* box, QListWidgetItem* item, const QString& text);
    // Hides the editor; false when it was not open (Return and the focus loss after it end one edit).
    bool closeEditor();
    virtual void applyRename() = 0;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
