#pragma once

#include "base/kycoreexport.h"
#include "render/kyrenderdata.h"

#include <QtCore/QEvent>

// Carries one rendered rectangle to a render handler on the GUI thread. A renderer thread that
// posts it hands its own reference over: it drops its handles before posting, so that only the
// event holds the bucket when the GUI thread takes it.
class KYCORE_EXPORT KyRenderDataEvent : public QEvent
{
public:
    enum { Type = 1005 };

    explicit KyRenderDataEvent(const KyRenderData& data);
    ~KyRenderDataEvent() override;

    KyRenderData getData() const { return m_data; }

private:
    KyRenderData m_data;
};
