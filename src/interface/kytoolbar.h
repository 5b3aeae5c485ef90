#pragma once

#include "base/kycoreexport.h"
#include "interface/kytoolbaritem.h"

#include <QtCore/QList>
#include <QtWidgets/QToolBar>

#include <memory>

class QDomDocument;
class QDomElement;

// A toolbar of the main window whose entries are named like menu items; the action manager turns
// the names into buttons, once for any number of changes.
class KYCORE_EXPORT KyToolBar : public QToolBar
{
    Q_OBJECT
public:
    // The label is the toolbar's name and object name.
    KyToolBar(const QString& label, QWidget* parent = nullptr);
    ~KyToolBar() override;

    const QList<KyToolBarItem*>& itemListIterator() const;

    // "Separator", "Action" with "Class" or "CustomAction" with "Name"; other tags are skipped.
    void insertDomElem(const QDomElement& elem, int where = -1);
    // Appends the element's items; the toolbar is closed unless "Enabled" is exactly "On".
    void load(const QDomElement& elem);
    // Appends a "ToolBar" element with the name, "Enabled" ("Off" when closed) and one element per item.
    void saveToolBar(QDomDocument& doc, QDomElement& parent) const;

    bool event(QEvent* event) override;
    // Hiding a bar by any means closes it, also before it was ever on the screen (a bar made
    // hidden sends no visibility change), and showing it opens it.
    void setVisible(bool visible) override;

public slots:
    void clear();
    // Takes the item; -1, or any index outside the items, means the end.
    void insertItem(KyToolBarItem* item, int where = -1);
    void insertAction(const QString& className, int where = -1);
    void insertCustomAction(const QString& name, int where = -1);
    void insertSeparator(int where = -1);

    bool hasItems() const;
    int getNumItems() const;
    KyToolBarItem* getItem(int which) const;
    QList<QObject*> getItemList() const;
    bool isClosed() const;

signals:
    void itemListChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void updateVisibility(bool onOff);

private:
    void changed();
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};
