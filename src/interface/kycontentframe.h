#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <QtCore/QList>

#include <memory>

class KyDirAction;

// The "Directories" preferences page: the three lists of mapped content directories, edited one
// at a time. Edits are only recorded while the user works and are replayed on the content
// manager, in the order made, when the dialog applies.
class KYCORE_EXPORT KyContentFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    explicit KyContentFrame(QWidget* parent = nullptr);
    ~KyContentFrame() override;

    // The edits waiting for the next apply, in the order made.
    QList<KyDirAction> getPendingEdits() const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void changeDirectoryType(int index);
    void addDir();
    void removeDir();
    void removeAllDirs();
    void doPoserDirSearch();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
