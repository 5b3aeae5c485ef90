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

    const QList<KyToolBarItem>& itemListIterator() const;

    // Appends a "ToolBar" element with the name, "Enabled" ("Off" when closed) and one element per item.
    void saveToolBar(QDomDocument& doc, QDomElement& parent) const;
    // Appends the element's items; the toolbar is closed unless "Enabled" is exactly "On".
    void load(const QDomElement& elem);

    bool event(QEvent* event) override;

public slots:
    void clear();
    // -1, or any index outside the items, means the end.
    void insertAction(const QString& className, int index = -1);
    void insertCustomAction(const QString& name, int index = -1);
    void insertSeparator(int index = -1);
    int getNumItems() const;

private:
    void insert(const KyToolBarItem& item, int index);
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};
