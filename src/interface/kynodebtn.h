#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

#include <memory>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;

// A button that reads a node's label, or "None", and opens the node dialog over the scene's
// nodes when clicked; the node the user accepts there becomes the button's.
class KYCORE_EXPORT KyNodeBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit KyNodeBtn(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyNodeBtn() override;

public slots:
    // Reports the node when it differs from the one held.
    void setNode(KyNode* node);
    // The button goes on showing the node it held: its owners only call it where their values
    // differ, and a button that stands for a dialog choice needs no mixed state of its own.
    void setIndeterminate();
    KyNode* getNode() const;

signals:
    void selectionChanged(KyNode* newObject);

protected slots:
    void showMenu();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
