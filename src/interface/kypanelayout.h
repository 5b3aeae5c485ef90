#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("interface/kyactivityactionitem.h")

class KyActivityActionItem;
class KyMainWindow;
class QDomDocument;
class QDomElement;

// A named interface layout for one activity, as the pane manager lists it for the activity bar,
// with the entries the bar shows while it is active. The pane manager holds each layout through a
// shared pointer.
class KYCORE_EXPORT KyPaneLayout : public QObject, public KyRefCountedItem
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription)
public:
    KyPaneLayout(const QString& label, const QString& description);
    ~KyPaneLayout() override;

    QString label() const;
    void setLabel(const QString& label);
    QString description() const;
    void setDescription(const QString& description);

    QList<KyActivityActionItem*> activityActionItemListIterator() const;

public slots:
    // The layout owns the item from then on.
    void addActivityActionItem(KyActivityActionItem* item);
    // Deletes the item when it is one of the layout's.
    void removeActivityActionItem(KyActivityActionItem* item);
    // Deletes every item, without a signal: the caller refills the list.
    void removeAllActions();
    // Without a main window nothing changes. Switching a bar on records it as it stands now.
    void setToolbarEnabled(const QString& toolbar, bool onOff);
    int getNumActivityActionItems() const;
    KyActivityActionItem* getActivityActionItem(int which) const;
    bool isToolBarEnabled(const QString& toolbar) const;

signals:
    void labelChanged(const QString& label);
    void activityActionItemListChanged();

private:
    friend class KyPaneMgr;

    // From a "Layout" element of the layout file; what it cannot read keeps its default.
    explicit KyPaneLayout(const QDomElement& element);
    void toDOM(QDomDocument& doc, QDomElement& parent) const;
    // Takes the live interface into the layout, and puts it back.
    void memorize(KyMainWindow* mainWindow);
    void restore(KyMainWindow* mainWindow);
    void normalizeDockWindows(KyMainWindow* mainWindow);

    struct Private;
    std::unique_ptr<Private> d;
};
