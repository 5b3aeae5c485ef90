#pragma once

#include "script/kywidget.h"

class QTabWidget;

// The scripts' tab widget. Its pages are widgets made in it and then added; a slot handed no page
// does nothing.
class KYCORE_EXPORT KyTabWidget : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(int count READ getCount)
    Q_PROPERTY(int currentPage READ getCurrentPage WRITE setCurrentPage)

public:
    explicit KyTabWidget(KyWidget* parent);
    ~KyTabWidget() override;

    int getCount() const;
    int getCurrentPage() const;

public slots:
    void setCurrentPage(int index);
    // A new last page.
    void addTab(KyWidget* child, const QString& label);
    void insertTab(KyWidget* child, const QString& label);
    // A new page at index; an index past the end appends.
    void insertTab(KyWidget* child, const QString& label, int index);

private:
    QTabWidget* tabWidget() const;
};
