/*
 * Restyles a widget tree by walking findChildren's list, where parents precede their descendants,
 * backwards and ending with root.
 */
#include "kyteststyle.h"

#include <QtWidgets/QWidget>

KyTestStyle::KyTestStyle()
    : KyStyle(nullptr)
{
}

void KyTestStyle::setTreeStyle(QWidget* root, QStyle* style)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->setStyle(style);
    root->setStyle(style);
}
