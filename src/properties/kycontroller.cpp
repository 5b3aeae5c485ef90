#include "properties/kycontroller.h"

struct KyController::Private
{
    // Fixed for the controller's life: the owning property's chain relies on it.
    ControllerEffect effect = ModifyValue;
};

KyController::KyController(ControllerEffect effect) : d(std::make_unique<Private>())
{
    d->effect = effect;
}

KyController::~KyController() = default;

KyController::ControllerEffect KyController::effect() const
{
    return d->effect;
}

int KyController::effectAsInt() const
{
    return int(d->effect);
}
