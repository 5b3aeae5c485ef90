#include "interface/kytoolbaritem.h"

KyToolBarItem::KyToolBarItem(Type type, const QString& action)
    : m_type(type), m_action(type == Separator ? QString() : action)
{
}
