#pragma once

#include "elements/kytscenevalueundoitem.h"

// A change of the scene's play range.
class KyScenePlayRangeChangeUndoItem : public KyTSceneValueUndoItem<KyTimeRange, &KyScene::getPlayRange, &KyScene::setPlayRange>
{
public:
    using KyTSceneValueUndoItem::KyTSceneValueUndoItem;
};
