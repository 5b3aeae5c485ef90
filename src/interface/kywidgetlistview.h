#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QScrollArea>

#include <memory>

class KyWidgetGroup;
class KyWidgetListLayout;

// A vertically scrolling column of collapsible widget groups, found by slash-separated paths.
// The column is always as wide as the view, so the list never scrolls sideways.
class KYCORE_EXPORT KyWidgetListView : public QScrollArea
{
    Q_OBJECT
public:
    explicit KyWidgetListView(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyWidgetListView() override;

    KyWidgetGroup* getGroup(const QString& path);
    // Empties every group; groups and widgets stay for reuse.
    virtual void clear();

protected:
    QWidget* centralWidget() const;
    KyWidgetListLayout* listLayout() const;
    // The top-level groups in list order.
    const QList<KyWidgetGroup*>& topGroups() const;
    bool viewportEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
