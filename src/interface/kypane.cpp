#include "interface/kypane.h"

KyPane::KyPane(QWidget* parent)
    : QWidget(parent)
{
}

KyPane::~KyPane() = default;
