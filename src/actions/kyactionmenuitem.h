#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("actions/kyactionmenu.h")

class KyActionMenu;
class KyActionMgr;
class QDomDocument;
class QDomElement;
class QMenu;

// One entry of an action menu: a separator, an action named by its class, a custom action named
// by its unique name, or a labelled sub-menu, which the item owns. Names, not actions, so that a
// menu can be kept, saved and copied without the actions it names.
class KYCORE_EXPORT KyActionMenuItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString action READ getAction WRITE setAction)
    Q_PROPERTY(QString subMenuLabel READ getSubMenuLabel WRITE setSubMenuLabel)
    Q_PROPERTY(int type READ typeAsInt)
    friend class KyActionMenu;

public:
    enum Type { Separator = 0, Action = 1, CustomAction = 2, SubMenu = 3 };
    Q_ENUM(Type)

    explicit KyActionMenuItem(Type type);
    // Deep: a sub-menu is copied, so the copies share nothing.
    KyActionMenuItem(const KyActionMenuItem& other);
    ~KyActionMenuItem() override;

    void setAction(const QString& name);
    QString getAction() const;
    void setSubMenuLabel(const QString& label);
    QString getSubMenuLabel() const;

    Type type() const;
    int typeAsInt() const;

    // Appends the item's element of the interface file to parent.
    void saveItem(QDomDocument& doc, QDomElement& parent) const;

public slots:
    // Takes the menu; one set before is not deleted. A menu that holds this item somewhere is
    // refused.
    void setSubMenu(KyActionMenu* menu);
    KyActionMenu* getSubMenu() const;

private:
    // For the owning menu: no type checks, no messages.
    KyActionMenu* subMenuPtr() const;
    void setSubMenuPtr(KyActionMenu* menu);
    QString name() const;
    void setName(const QString& name);
    void addTo(QMenu* popup, KyActionMgr* mgr) const;

    struct Private;
    std::unique_ptr<Private> d;
};
