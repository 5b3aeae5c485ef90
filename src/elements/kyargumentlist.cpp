/*
 * Keeps a list of script values in a QObject and copies it by hand.
 */
#include "elements/kyargumentlist.h"

KyArgumentList::KyArgumentList() = default;

KyArgumentList::KyArgumentList(const QJSValueList& args) : m_args(args) {}

// QObject cannot be copied, so the base starts fresh, without the other's connections.
KyArgumentList::KyArgumentList(const KyArgumentList& other) : QObject(), m_args(other.m_args)
{
    setObjectName(other.objectName());
}

KyArgumentList& KyArgumentList::operator=(const KyArgumentList& other)
{
    if (this != &other) {
        setObjectName(other.objectName());
        m_args = other.m_args;
    }
    return *this;
}

KyArgumentList::~KyArgumentList() = default;

const QJSValueList& KyArgumentList::getArgs() const
{
    return m_args;
}
