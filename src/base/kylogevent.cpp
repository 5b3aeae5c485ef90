/*
 * Builds a custom Qt event, numbered above QEvent::User, whose contents stay fixed.
 */
#include "base/kylogevent.h"

KyLogEvent::KyLogEvent(const QString& text, bool statusLine, Kind kind)
    : QEvent(QEvent::Type(Type)), m_text(text), m_statusLine(statusLine), m_kind(kind)
{
}

KyLogEvent::~KyLogEvent() = default;
