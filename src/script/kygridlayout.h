#pragma once

#include "script/kylayout.h"

Q_MOC_INCLUDE("script/kywidget.h")

class QGridLayout;

// The scripts' grid, growing as cells beyond its size are used. A span whose last row or column is
// negative reaches to the grid's last one. Slots handed no wrapper do nothing.
class KYCORE_EXPORT KyGridLayout : public KyLayout
{
    Q_OBJECT
public:
    explicit KyGridLayout(KyWidget* parent);
    explicit KyGridLayout(KyLayout* parent);
    ~KyGridLayout() override;

public slots:
    void setRowStretch(int row, int stretch);
    void setColStretch(int col, int stretch);
    // The least height of the row, width of the column.
    void setRowSpacing(int row, int minSize);
    void setColSpacing(int col, int minSize);
    int rowStretch(int row) const;
    int colStretch(int col) const;
    int rowSpacing(int row) const;
    int colSpacing(int col) const;
    void addWidget(KyWidget* item, int row, int col);
    void addMultiCellWidget(KyWidget* item, int fromRow, int toRow, int fromCol, int toCol);
    void addLayout(KyLayout* item, int row, int col);
    void addMultiCellLayout(KyLayout* item, int fromRow, int toRow, int fromCol, int toCol);

private:
    QGridLayout* grid() const;
};
