/*
 * Copies the scoring options field by field between the stored settings and the struct the scoring
 * uses; a new option must be added in both directions or it is lost on the way.
 */
#include "optimisation/optionsettings.h"

#include "geometry/common.h"

OptimisationOptions optionsFromSettings(const Settings& s) {
    OptimisationOptions o;
    o.weighting = s.weighting;
    o.cohesion = s.cohesion;
    o.frictionAngle = s.frictionAngle;
    o.alphaMax = s.alphaMax;
    o.deltaMax = s.deltaMax;
    // Not range-checked here, as effectiveMode handles values outside 1-9.
    o.optimisationMode = wholeNumber(s.optimisationMode);
    o.typeFactor = s.typeFactor;
    return o;
}

void optionsToSettings(const OptimisationOptions& o, Settings& s) {
    s.weighting = o.weighting;
    s.cohesion = o.cohesion;
    s.frictionAngle = o.frictionAngle;
    s.alphaMax = o.alphaMax;
    s.deltaMax = o.deltaMax;
    s.optimisationMode = static_cast<float>(o.optimisationMode);
    s.typeFactor = o.typeFactor;
}
