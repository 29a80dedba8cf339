/*
 * Reports the fixed 15 twips per pixel for both axes.
 */
#include "platform/Units.h"

namespace platform {

double TwipsPerPixelX() {
    return kTwipsPerPixel;
}
double TwipsPerPixelY() {
    return kTwipsPerPixel;
}

}  // namespace platform
