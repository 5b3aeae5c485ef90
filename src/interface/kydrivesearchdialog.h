#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

class QDir;

// Searches the drives the user ticks for content folders in the Poser layout: every folder that
// holds "Runtime/Libraries" is found. Accepted only when the user confirms a search that ran to
// its end.
class KYCORE_EXPORT KyDriveSearchDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KyDriveSearchDialog(QWidget* parent);
    ~KyDriveSearchDialog() override;

    // The folders found, in the order found.
    QStringList getFoundPaths() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

protected slots:
    void doSearch();
    void later();
    void never();
    void cancelSearch();

private:
    void collectCheckedDrives();
    void searchDirectory(QDir& dir);
    void directoryChecked();

    struct Private;
    std::unique_ptr<Private> d;
};
