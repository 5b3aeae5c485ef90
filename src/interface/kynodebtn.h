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

    bool getIndeterminate() const;

public slots:
    // Reports the node when it differs from the one held.
    void setNode(KyNode* node);
    // Shows "<Multiple>" and keeps the node held, so that choosing it again is still a choice.
    void setIndeterminate();
    KyNode* getNode() const;

signals:
    void selectionChanged(KyNode* newObject);

protected slots:
    void showMenu();

private slots:
    void removeNode(KyNode* node);

private:
    void updateText();

    struct Private;
    std::unique_ptr<Private> d;
};
