#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>

// The library pane tells itself that it has been built and may now load what it shows.
class KYCORE_EXPORT KyLibraryPaneLoadedEvent : public QEvent
{
public:
    enum : int { Type = 1019 };

    KyLibraryPaneLoadedEvent();
    ~KyLibraryPaneLoadedEvent() override;
};
