#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <memory>

class KyClassFactory;

// The area of the main window that holds the 3D viewports. It also counts the interactive
// manipulations in progress, so that expensive work can wait until the last one ends.
class KYCORE_EXPORT KyViewportMgr : public QWidget
{
    Q_OBJECT
public:
    explicit KyViewportMgr(QWidget* parent = nullptr);
    ~KyViewportMgr() override;

    // View, view-tool and draw-style factories; the list exists before any manager does.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

public slots:
    void startManipulation();
    void endManipulation();
    bool isManipulating() const;

signals:
    void manipStarted();
    void manipFinished();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
