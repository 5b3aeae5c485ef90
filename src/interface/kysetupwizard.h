#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWizard>

class KyAuthor;

// The setup wizard. Its author-information page asks for the user's name, e-mail address and web
// site; editing the author record shows that page alone.
class KYCORE_EXPORT KySetupWizard : public QWizard
{
    Q_OBJECT
public:
    explicit KySetupWizard(QWidget* parent = nullptr);
    ~KySetupWizard() override;

    // Keeps only the author-information page, on which the wizard can finish.
    void reduceToAuthorPage();

    // Fills the author fields; null empties them.
    void setAuthor(const KyAuthor* author);
    // A new author made from the three fields; the caller owns it.
    KyAuthor* getAuthor() const;

private:
    struct Private;
    Private* d;
};
