#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidget>

#include <memory>

// The list of the surfaces pane's materials. Embedded it is a plain list; in menu mode it pops up
// under an owner widget and closes as soon as the user has chosen, letting the owner button come
// up again.
class KYCORE_EXPORT KyPopupMaterialView : public QTreeWidget
{
    Q_OBJECT
public:
    KyPopupMaterialView(QWidget* parent, const char* name);
    ~KyPopupMaterialView() override;

    bool isMenu() const;
    void setMenu(bool on);
    // Shows the view under owner, w × h when both are positive; in menu mode it takes the focus.
    void popup(QWidget* owner, int w, int h);
    QWidget* getOwner() const;

public slots:
    void expandAll();
    void closeAll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private slots:
    void changed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
