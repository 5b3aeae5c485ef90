#pragma once

#include "elements/kytscenevalueundoitem.h"

// A change of the scene's animation range.
class KySceneAnimRangeChangeUndoItem : public KyTSceneValueUndoItem<KyTimeRange, &KyScene::getAnimRange, &KyScene::setAnimRange>
{
public:
    using KyTSceneValueUndoItem::KyTSceneValueUndoItem;
};
