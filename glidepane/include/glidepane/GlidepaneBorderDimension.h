#pragma once

#include "glidepane/GlidepaneExport.h"

#include <QMetaType>
#include <QObject>

namespace GlidepaneLib {

// The four distances between the frame box and the viewport, in twips.
struct GLIDEPANE_EXPORT GlidepaneBorderDimension {
    Q_GADGET
    Q_PROPERTY(int Top MEMBER Top)
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Right MEMBER Right)
    Q_PROPERTY(int Bottom MEMBER Bottom)

public:
    int Top = 0;
    int Left = 0;
    int Right = 0;
    int Bottom = 0;

    friend bool operator==(const GlidepaneBorderDimension&, const GlidepaneBorderDimension&) = default;
};

} // namespace GlidepaneLib

Q_DECLARE_METATYPE(GlidepaneLib::GlidepaneBorderDimension)
