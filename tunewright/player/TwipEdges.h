#pragma once

#include "core/Twips.h"

#include <QWidget>

// A widget's edges in twips, for the player's layout rules, which are given in twips.
namespace TwipEdges {

inline int left(const QWidget* w)
{
    return Twips::fromPixels(w->x());
}

inline int top(const QWidget* w)
{
    return Twips::fromPixels(w->y());
}

inline int right(const QWidget* w)
{
    return Twips::fromPixels(w->x() + w->width());
}

inline int bottom(const QWidget* w)
{
    return Twips::fromPixels(w->y() + w->height());
}

} // namespace TwipEdges
