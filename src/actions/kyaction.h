#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include <memory>

// Base of every command of menus, toolbars, option menus and accelerators. The action manager
// receives every factory whose class derives from it and makes one action of each; the class
// name is the key under which menus, toolbars, the help texts and the interface file know it.
// Triggering the action runs executeAction(), a change of a toggle action toggleAction().
class KYCORE_EXPORT KyAction : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString description READ getDescription WRITE setDescription)
    Q_PROPERTY(QString iconFile READ getIconFile WRITE setIcon)
    Q_PROPERTY(QString actionGroup READ getActionGroup)
    Q_PROPERTY(QString defaultMenu READ getDefaultMenuPath)
    Q_PROPERTY(QString defaultToolBar READ getDefaultToolBar)
    Q_PROPERTY(QString defaultShortcut READ getDefaultShortcut)
    friend class KyActionMgr;

public:
    ~KyAction() override;

    void setDescription(const QString& description);
    QString getDescription() const;
    // A file name sets the icon from that image; an empty one takes the style's icon for the
    // class (or none). The same name again does nothing.
    void setIcon(const QString& file);
    QString getIconFile() const;
    // The default key in portable text, empty when there is none.
    QString getDefaultShortcut() const;

    // Emits enabled() only on a change.
    virtual void setEnabled(bool onOff);

    // Where the class belongs when the interface is built from defaults, and how the customize
    // dialog groups it.
    virtual QString getActionGroup() const;
    virtual QString getDefaultMenuPath() const;
    virtual QString getDefaultToolBar() const;
    virtual QKeySequence getDefaultAccel() const;
    // Once, after every action exists.
    virtual void init();
    // When the interface style changes.
    virtual void styleChange();

public slots:
    void setOff(bool off);

signals:
    void enabled(bool onOff);

protected slots:
    virtual void executeAction();
    virtual void toggleAction(bool onOff);

protected:
    KyAction();
    KyAction(const QString& text, const QString& description);

    // Takes the style's icon unless an icon file is set.
    void refreshIcon();
    // The tips from the help texts filed under the class (the description where there are none);
    // then the tool tip takes " caption" unless the caption is a null string, so an empty one
    // still gives the blank, and the key in parentheses when there is one. The status tip stays
    // the help text's, without the key.
    void setCaptionToolTip(const QString& caption);

    // Keys belong to one action at a time; only the manager hands them out.
    virtual void setAccel(const QKeySequence& key);

private:

    struct Private;
    std::unique_ptr<Private> d;
};
