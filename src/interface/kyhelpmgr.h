#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("actions/kyaction.h")
Q_MOC_INCLUDE("interface/kytooltipgroup.h")
Q_MOC_INCLUDE(<QtWidgets/QWidget>)

class KyAction;
class KyToolTipGroup;
class QWidget;

// The help texts of the interface, read from the help files (".ksh") of the resources folder at
// start-up: tool tip, status tip, what's-this text and description by name, and the help
// collections that the help pane opens. A widget finds its texts by object name, an action by
// class name. Made and deleted by the application object with the other managers.
class KYCORE_EXPORT KyHelpMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyHelpMgr() override;

    // False, leaving both alone, when there is no entry of that name.
    bool getTips(const QString& label, QString& toolTip, QString& statusTip) const;
    // The pages of the named collection; empty when there is none.
    void getHelpCollection(const QString& name, QString& navPage, QString& homePage) const;
    // The name and pages of collection which, in name order; all empty outside 0 to count - 1.
    QString getHelpCollection(int which, QString& navPage, QString& homePage) const;

public slots:
    QString getDescription(const QString& label) const;
    QString getToolTip(const QString& label) const;
    QString getStatusTip(const QString& label) const;
    QString getHelpString(const QString& label) const;

    int getNumHelpCollections() const;
    // Collections in name order; an index outside 0 to count - 1 gives empty texts.
    QString getHelpCollection(int which) const;
    QString getNavPage(int which) const;
    QString getHomePage(int which) const;
    QString getNavPage(const QString& collection) const;
    QString getHomePage(const QString& collection) const;

    void setOnlineHelp(QWidget* widget);
    void setOnlineHelp(QWidget* widget, const QString& desc, const QString& toolTip,
                       const QString& whatsThis = QString(), const QString& statusTip = QString());
    void setOnlineHelp(KyAction* action);
    // Empty texts leave the action's present ones alone.
    void setOnlineHelp(KyAction* action, const QString& desc, const QString& toolTip,
                       const QString& whatsThis = QString(), const QString& statusTip = QString());

    // Every help tool tip belongs to it; its signals carry the status text of the widget under
    // the pointer.
    KyToolTipGroup* toolTipGroup() const;

private:
    KyHelpMgr();
    void readHelpFile(const QString& path);

    struct Private;
    std::unique_ptr<Private> d;
};
