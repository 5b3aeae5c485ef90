#pragma once

#include "base/kycoreexport.h"
#include "interface/kynodeselectioninterface.h"

#include <QtWidgets/QPushButton>

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;

// A button that reads the chosen node's label, "None" or "<Multiple>", with a down arrow at its
// right end, and pops up the nodes its owner offers, optionally followed by "None". The owner
// hands over a fresh list when it hears aboutToShowMenu().
class KYCORE_EXPORT KyNodeMenu : public QPushButton, public KyNodeSelectionInterface
{
    Q_OBJECT
public:
    // The menu identifier of "None"; offered node i has the identifier i.
    static constexpr int noneId = 0x7FFFFFFF;

    explicit KyNodeMenu(QWidget* parent = nullptr, const char* name = nullptr, bool showNone = true);
    ~KyNodeMenu() override;

    bool getIndeterminate() const;
    bool getShowNone() const;
    void setShowNone(bool onOff);

    // The offered list goes; the chosen node stays.
    void clear() override;
    void setIndeterminate() override;
    void selectNode(KyNode* node) override;
    KyNode* getCurrent() const override;

signals:
    // Only when the user's pick changed what the button stands for.
    void selectionChanged(KyNode* newObject);
    void aboutToShowMenu();

protected slots:
    void showMenu();
    void selectItem(int which);
    void updateMenu();

protected:
    void setNodes(const QList<KyNode*>& nodes) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void removeNode(KyNode* node);

private:
    void updateList();
    void updateSelection();

    struct Private;
    std::unique_ptr<Private> d;
};
