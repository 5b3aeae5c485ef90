#pragma once

#include "elements/kytscenevalueundoitem.h"

// A change of the scene's current time.
class KySceneTimeChangeUndoItem : public KyTSceneValueUndoItem<KyTime, &KyScene::getTime, &KyScene::setTime>
{
public:
    using KyTSceneValueUndoItem::KyTSceneValueUndoItem;
};
