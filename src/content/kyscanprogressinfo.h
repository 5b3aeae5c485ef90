#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QScrollArea>

class QLabel;

// The two-line read-out of a running content scan: files scanned over files added to the
// database. The counts are stored as the scan goes and shown at the next progress step.
class KYCORE_EXPORT KyScanProgressInfo : public QScrollArea
{
    Q_OBJECT

public:
    explicit KyScanProgressInfo(QWidget* parent = nullptr);
    ~KyScanProgressInfo() override;

    int filesScanned() const;
    int filesAdded() const;

public slots:
    void setFilesScanned(int count);
    void setFilesAdded(int count);

private slots:
    void refresh(int steps = 0);

private:
    struct Private;
    Private* d;
};
