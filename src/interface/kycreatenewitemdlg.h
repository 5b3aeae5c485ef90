#pragma once

#include "interface/kyoptionsdialog.h"

#include <memory>

class QShowEvent;

// Makes one new camera, light or null under a name the user gives, placed in one of six ways
// (default settings, at the active view's camera, as a copy of the selected item of its kind, as
// a copy replacing it, as the parent or as the point-at target of the selection), optionally
// with a null of its own to point at. Everything it does to the scene is one undo step. Whether
// the options section shows is remembered per kind of item.
class KYCORE_EXPORT KyCreateNewItemDlg : public KyOptionsDialog
{
    Q_OBJECT
public:
    enum NewItemType { BasicCamera = 0, PointLight = 1, DistantLight = 2, SpotLight = 3, NullNode = 4 };
    Q_ENUM(NewItemType)

    KyCreateNewItemDlg(QWidget* parent, NewItemType type);
    ~KyCreateNewItemDlg() override;

    // "<typeName> 1", or the first of 2, 3, ... that no node of the scene bears as its name.
    static QString getUniqueName(const QString& typeName);
    // The dialog for the kind under the main window, run modally and destroyed.
    static void run(NewItemType type);

protected slots:
    // Checks the name, stores the options state and, once accepted, creates the item.
    void apply() override;

protected:
    // The copy choices name the selection, and the choices that cannot be carried out are
    // disabled or hidden.
    void showEvent(QShowEvent* event) override;

private slots:
    void readOptions();
    void writeOptions();

private:
    void createItem();

    struct Private;
    std::unique_ptr<Private> d;
};
