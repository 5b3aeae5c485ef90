#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWizard>

class KyAuthor;

// The editor of the author record: an author-information page with the user's name, e-mail
// address and web site, and a page that presents the content library's category view. The
// application object runs it with the pages it wants; editing the author record asks for the
// author page alone.
class KYCORE_EXPORT KySetupWizard : public QWizard
{
    Q_OBJECT
public:
    explicit KySetupWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~KySetupWizard() override;

    // The ids of the two pages, for the caller that removes the one it does not want.
    int getAuthorPageId() const;
    int getCategoryPageId() const;

    // Fills the author fields; null empties them.
    void setAuthor(const KyAuthor* author);
    // A new author made from the three fields; the caller owns it.
    KyAuthor* getAuthor() const;
    // The content library keeps its view whatever the box says.
    bool useCategoryView() const;

protected slots:
    virtual void languageChange();

private:
    struct Private;
    Private* d;
};
