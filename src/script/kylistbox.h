#pragma once

#include "script/kyscrollview.h"

#include <QtCore/QPoint>

class QListWidget;

// The scripts' list box of text rows; its signals carry the row (-1 where no row is, as a click
// below the last row). A script that connects to a name without a signature hears the form
// declared last, here the one with the row alone. Writing a mode outside its enumeration changes
// nothing.
class KYCORE_EXPORT KyListBox : public KyScrollView
{
    Q_OBJECT
    Q_PROPERTY(int count READ getCount)
    Q_PROPERTY(int currentItem READ getCurrentItem WRITE setCurrentItem)
    Q_PROPERTY(QString currentText READ getCurrentText WRITE setCurrentText)
    Q_PROPERTY(int numColumns READ getNumColumns)
    Q_PROPERTY(int numItemsVisible READ getNumItemsVisible)
    Q_PROPERTY(int numRows READ getNumRows)
    Q_PROPERTY(int topItem READ getTopItem WRITE setTopItem)
    Q_PROPERTY(int selected READ getSelected WRITE setSelected)
    Q_PROPERTY(int selectionMode READ getSelectionMode WRITE setSelectionMode)
    Q_PROPERTY(bool variableHeight READ getVariableHeight WRITE setVariableHeight)
    Q_PROPERTY(bool variableWidth READ getVariableWidth WRITE setVariableWidth)
    Q_PROPERTY(int columnMode READ getColumnMode WRITE setColumnMode)
    Q_PROPERTY(int rowMode READ getRowMode WRITE setRowMode)

public:
    enum KSSelectionMode { Single = 0, Multi = 1, Extended = 2, NoSelection = 3 };
    Q_ENUM(KSSelectionMode)
    enum KSLayoutMode { FixedNumber = 0, FitToWidth = 1, FitToHeight = 1, Variable = 2 };
    Q_ENUM(KSLayoutMode)

    explicit KyListBox(KyWidget* parent);
    ~KyListBox() override;

    int getCount() const;
    int getCurrentItem() const;
    void setCurrentItem(int row);
    QString getCurrentText() const;
    // Makes current the first row that begins with the text, whatever the case.
    void setCurrentText(const QString& text);
    int getNumColumns() const;
    int getNumItemsVisible() const;
    int getNumRows() const;
    int getTopItem() const;
    void setTopItem(int row);
    // The selected row in single selection; -1 when there is none, or in another mode.
    int getSelected() const;
    void setSelected(int row);
    int getSelectionMode() const;
    void setSelectionMode(int mode);
    // The list measures its rows alike or each on its own, for height and width at once.
    bool getVariableHeight() const;
    void setVariableHeight(bool variable);
    bool getVariableWidth() const;
    void setVariableWidth(bool variable);
    int getColumnMode() const;
    // FitToWidth lays the rows out in as many columns as the width holds.
    void setColumnMode(int mode);
    int getRowMode() const;
    // FitToHeight fills each column down to the height before the next one starts.
    void setRowMode(int mode);

public slots:
    void clear();
    // Appends a row.
    void insertItem(const QString& text);
    void removeItem(int index);
    QString text(int index) const;
    void setSelected(int index, bool selected);
    bool isSelected(int index) const;
    void ensureCurrentVisible();
    void clearSelection();
    void selectAll(bool select);
    void invertSelection();
    void sort();
    void sort(bool ascending);

signals:
    void highlighted(const QString& text);
    void highlighted(int index);
    void selected(const QString& text);
    void selected(int index);
    void selectionChanged(int index);
    void selectionChanged();
    void currentChanged(int index);
    void clicked(int index, const QPoint& pos);
    void clicked(int index);
    void pressed(int index, const QPoint& pos);
    void pressed(int index);
    void doubleClicked(int index);
    void returnPressed(int index);
    void rightButtonClicked(int index, const QPoint& pos);
    void rightButtonPressed(int index, const QPoint& pos);
    void mouseButtonPressed(int button, int index, const QPoint& pos);
    void mouseButtonClicked(int button, int index, const QPoint& pos);
    void contextMenuRequested(int index, const QPoint& pos);
    void onItem(int index);
    void onViewport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* listWidget() const;
    // The row at a point of the viewport; -1 where there is none.
    int rowAt(const QPoint& pos) const;
    bool isMultiple() const;
    void applyLayoutModes();
};
