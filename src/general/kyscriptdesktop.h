#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QRect>

// The desktop as scripts see it: the screens and their geometry.
class KYCORE_EXPORT KyScriptDesktop : public QObject
{
    Q_OBJECT
public:
    explicit KyScriptDesktop(QObject* parent = nullptr);
    ~KyScriptDesktop() override;

public slots:
    int numScreens() const;
    int primaryScreen() const;
    // An empty rectangle for a screen that does not exist.
    QRect screenGeometry(int screen = -1) const;
    QRect availableGeometry(int screen = -1) const;
    // The size of the virtual desktop that spans all screens.
    int width() const;
    int height() const;
};
