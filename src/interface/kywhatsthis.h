#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>

class QWidget;

// The what's-this text of one widget, whose links open pages of the documentation folder in the
// help pane. It lives as long as the widget.
class KYCORE_EXPORT KyWhatsThis : public QObject
{
    Q_OBJECT
public:
    KyWhatsThis(QWidget* widget, const QString& text);
    ~KyWhatsThis() override;

    // The text wherever it is asked for.
    virtual QString text(const QPoint& pos = QPoint()) const;
    void setText(const QString& text);
    // A link of the text was clicked; true when the what's-this window is to close.
    virtual bool clicked(const QString& href);

    // The widget's own what's-this object, or null.
    static KyWhatsThis* find(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_text;
};
