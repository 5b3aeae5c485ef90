#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTextBrowser>

// A text browser whose page never changes by navigation: its links are only announced.
class KYCORE_EXPORT KySupportBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit KySupportBrowser(QWidget* parent = nullptr);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};
