#include "core/modMath.h"

#include "core/AppError.h"

#include <cmath>

namespace modMath {

int16_t nSigned(int32_t Value)
{
    if (Value < 0 || Value > 65535)
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("modMath::nSigned()"),
                   QStringLiteral("Error in conversion from Unsigned to nSigned Integer"));
    return static_cast<int16_t>(Value > 32767 ? Value - 65536 : Value);
}

int32_t lUnsigned(int16_t Value)
{
    return Value < 0 ? Value + 65536 : Value;
}

int32_t RoundHalfEven(double Value)
{
    // The default rounding mode rounds halves to even; std::lround would not.
    return static_cast<int32_t>(std::nearbyint(Value));
}

} // namespace modMath
