#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// The options of the next render: what is rendered, by which renderer, into which target.
class KYCORE_EXPORT KyRenderOptions : public QObject
{
    Q_OBJECT
public:
    explicit KyRenderOptions(QObject* parent = nullptr);
    ~KyRenderOptions() override;
};
