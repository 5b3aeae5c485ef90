#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <memory>

// Base of every options page: a frame with a label that writes its edits back when told to and
// fills itself again from what it edits.
class KYCORE_EXPORT KyOptionsFrame : public QFrame
{
    Q_OBJECT
public:
    KyOptionsFrame(const QString& label, QWidget* parent = nullptr, const char* name = nullptr);
    ~KyOptionsFrame() override;

    QString getLabel() const;

public slots:
    virtual void applyChanges() = 0;
    virtual void resetOptions() = 0;

signals:
    void optionsChanged();

protected:
    // The parent of the boxes a page opens: Qt's active modal window, else the main window.
    static QWidget* messageParent();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
