#pragma once

#include "elements/kytscenevalueundoitem.h"

// A change of the scene's time step.
class KySceneTimeStepChangeUndoItem : public KyTSceneValueUndoItem<KyTime, &KyScene::getTimeStep, &KyScene::setTimeStep>
{
public:
    using KyTSceneValueUndoItem::KyTSceneValueUndoItem;
};
