#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtWidgets/QWidget>

#include <memory>

class KyController;

// The base of editors of controllers: it keeps the controllers it edits, not owned; a controller
// that is destroyed leaves the list by itself. What the editor shows and how it resets its
// controllers is the subclass's.
class KYCORE_EXPORT KyControllerWgt : public QWidget
{
    Q_OBJECT
public:
    explicit KyControllerWgt(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyControllerWgt() override;

    // 0x60 for a null controller, 0x50 for one already held, else 0.
    virtual unsigned int addController(KyController* ctrl);
    virtual void removeAllControllers();
    // Brings the editor up to date with its controllers.
    virtual void updateControllers() = 0;
    virtual void resetControllers();

    int getNumControllers() const;
    // Null out of range.
    KyController* getController(int i) const;
    QListIterator<KyController*> getControllers() const;

private slots:
    void removeDeletedController(QObject* object);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
