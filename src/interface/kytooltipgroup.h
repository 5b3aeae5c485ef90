#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// Announces the help status text of the widget under the pointer: showTip when the pointer
// enters a widget that carries one, in any window of the application, and removeTip when it
// leaves. With the delay on, the text is announced only once the widget's tool tip shows.
class KYCORE_EXPORT KyToolTipGroup : public QObject
{
    Q_OBJECT
public:
    explicit KyToolTipGroup(QObject* parent = nullptr);
    ~KyToolTipGroup() override;

public slots:
    void setDelay(bool delay);
    bool delay() const;

signals:
    void showTip(const QString& statusText);
    void removeTip();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_delay = true;
};
