#pragma once

#include "interface/kywidgetlistlayout.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QString>

#include <memory>

class KyPropertyWgt;
class KyWidgetGroupBar;

// A collapsible group of a widget list: a title bar, then nested sub-groups one indent step
// deeper, then its widgets. Groups are found by slash-separated paths and recycled rather than
// destroyed when a list is rebuilt: an emptied group is inactive and takes the next name looked
// up at its place.
class KYCORE_EXPORT KyWidgetGroup : public KyWidgetListLayout
{
    Q_OBJECT
public:
    KyWidgetGroup(KyWidgetListLayout* parent, const QString& text, const char* name, int level);
    ~KyWidgetGroup() override;

    // Property editors take the group's level and follow its open state; other widgets are only
    // laid out.
    void addWidget(QWidget* widget);
    void setActive(bool onOff);
    bool isActive() const;
    int getNumGroups() const;
    int getNumWidgets() const;
    KyWidgetGroup* getGroup(int i) const;
    KyPropertyWgt* getWidget(int i) const;
    QListIterator<KyWidgetGroup*> groupListIterator() const;
    QListIterator<KyPropertyWgt*> widgetListIterator() const;
    QString text() const;
    void setText(const QString& text);
    int getLevel() const;
    KyWidgetGroupBar* getBar() const;
    void show();
    void hide();
    // Opens or closes the group without telling anyone: the state came from the model.
    void setCollapsed(bool collapsed);
    virtual void removeAllChildren();
    bool hasChildren() const;
    // Bar first, then the sub-groups, then the widgets, each in list order.
    void resetLayout();
    // Moves g to the end of its parent's sub-groups, wherever below this group it is; the layout
    // follows at the next resetLayout().
    bool moveWidgetListGroupToEnd(KyWidgetGroup* g);
    KyWidgetGroup* getGroup(const QString& path);

    // The group at path among groups, which owner lays out at level: one leading "/" is dropped,
    // the first name is matched by text among the active groups, the first inactive group met is
    // recycled under it, or a new group is made; the match is shown and the rest of the path is
    // looked up below it.
    static KyWidgetGroup* findGroup(QList<KyWidgetGroup*>& groups, KyWidgetListLayout* owner,
                                    const QString& path, int level);

signals:
    // True when the group closed.
    void collapsedChanged(bool onOff);

private slots:
    void setVis(bool visible);
    void changedStateInverted(bool opened);

private:
    // Whether the layout holds the bar, the sub-groups and the widgets in this order already.
    bool isInOrder() const;
    struct Private;
    std::unique_ptr<Private> d;
};
