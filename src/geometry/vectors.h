#pragma once
// Unit vectors, axes and angles. Frame: x = east, y = north, z = up (right-handed). Orientations: plunge 0-90
// positive downwards, azimuth / dip direction 0-360 clockwise from north, all in degrees, single precision.
// A zero vector or parallel vectors give a defined result everywhere (never NaN).
#include <string>
#include <vector>

// A unit vector with components indexed 1 to 3 (v[1] = x east, v[2] = y north, v[3] = z up).
struct DirectionCosines {
    float x = 0, y = 0, z = 0;
    float& operator[](int i) { return i == 1 ? x : (i == 2 ? y : z); }
    float operator[](int i) const { return i == 1 ? x : (i == 2 ? y : z); }
};

// A line: plunge 0-90 downwards, azimuth 0-360 (360 can occur).
struct AxisOrientation {
    float plunge = 0;
    float azimuth = 0;
};

// A plane: dip 0-90, dip direction 0-360 (azimuth of the line of steepest dip).
struct PlaneOrientation {
    float dip = 0;
    float dipDirection = 0;
};

// Rotation matrix indexed (row, column) 1 to 3.
struct RotationMatrix {
    float m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    float& operator()(int r, int c) { return m[r - 1][c - 1]; }
    float operator()(int r, int c) const { return m[r - 1][c - 1]; }
};

// Unit vector of a line, degrees in. Corrects the caller's variables first: azimuth > 360 loses 360 once,
// then < 0 gains 360 once; plunge > 90 becomes 90. x = sin a cos p, y = cos a cos p, z = -sin p. Float
// accuracy.
DirectionCosines toDirectionCosines(float& plunge, float& azimuth);
// Same for values that are not to be corrected in place (temporaries, constants).
DirectionCosines toDirectionCosines(const float& plunge, const float& azimuth);
DirectionCosines toDirectionCosines(AxisOrientation& axis);

// Plunge (0-90, downwards) and azimuth (0-360, degrees) of v; v is normalised in place (a zero vector stays
// zero and gives plunge 0, azimuth 0). An upward vector is reported as its downward opposite: (0,0,1) gives
// 90/180, (0,-0.6,0.8) gives 53.13/360.
void toOrientation(DirectionCosines& v, float& plunge, float& azimuth);
AxisOrientation toOrientation(DirectionCosines& v);
// Same on a copy: the argument is left unchanged.
AxisOrientation toOrientation(const DirectionCosines& v);

// Angle 0-180 degrees between a and b (any lengths; inputs unchanged). Parallel 0, opposite 180 (also when
// the components agree to 4 decimals with opposite signs), zero vector against non-zero 90, two zero vectors
// 180. Computed in double from the float components and rounded back: accurate to float rounding of the
// result everywhere, nearly opposite vectors included; no allocation.
float angleBetween(const DirectionCosines& a, const DirectionCosines& b);

// Unit vector of a x b. Equal vectors (component by component) give the zero vector; a zero cross product
// (parallel, opposite or zero inputs) is returned as the zero vector.
DirectionCosines unitCross(const DirectionCosines& a, const DirectionCosines& b);

// Pole of the plane whose dip line is v, or dip line of the plane whose pole is v (downward v at azimuth a,
// plunge p gives azimuth a + 180, plunge 90 - p). A vertical or zero v gives the zero vector.
DirectionCosines verticalPerpendicular(const DirectionCosines& v);
// The pole of the plane of the given dip and dip direction: the vertical perpendicular of its dip line; a dip
// line that is exactly vertical has none, and the pole of that vertical plane is horizontal.
DirectionCosines poleOfPlane(float dip, float dipDirection);

// M v.
DirectionCosines applyMatrix(const RotationMatrix& m, const DirectionCosines& v);

// Rotation by t degrees about the unit axis u, counter-clockwise seen from the tip of u towards the origin.
RotationMatrix rotationMatrix(const DirectionCosines& u, float t);

// For orthogonal unit p, q and t degrees (turned into radians with the factor 0.01745): n = unit p x q,
// v = unit(-p sin t + q cos t), w = unit n x v. Places the kinematic axes between a pole and a slip vector.
void vectorInPlane(const DirectionCosines& p, const DirectionCosines& q, float t, DirectionCosines& n,
                   DirectionCosines& v, DirectionCosines& w);

// Mean of n axes (kind "P": planes given as dip, dip direction; otherwise lines given as plunge, azimuth),
// first[1..n], second[1..n] (element 0 unused) in degrees, corrected in place by toDirectionCosines. Entries
// 0/0 are skipped. Outputs: mean unit vector (for planes the dip line of the mean plane), resultant length
// 0-1 (4 decimals; left unchanged when no entry counts) and spread angle in degrees (1 decimal). n < 1: zero
// vector, outputs of length and spread left unchanged.
void meanOrientation(int n, const std::string& kind, std::vector<float>& first, std::vector<float>& second,
                     DirectionCosines& mean, float& resultantLength, float& spreadAngle);

// Pitch 0-90 degrees of a line of azimuth `azimuth` (brought into 0-360 in place) on the plane
// dip/dipDirection and the letter (N, E, S, W; X for an odd dip direction) of the strike end the line trends
// to.
void pitchOfLine(float dip, float dipDirection, float& azimuth, float& pitch, std::string& letter);

// Inverse of pitchOfLine: plunge and azimuth in whole degrees of the line with that pitch and letter on the
// plane dip/dipDirection.
void lineFromPitch(float pitch, const std::string& letter, float dip, float dipDirection, float& plunge,
                   float& azimuth);

// Sense of a fault with slip line plunge/azimuth on plane dip/dipDirection (degrees) and sense text (a letter
// N, I, D, S or X, or a two-letter code: its first letter, or the second when the first is X).
// dipSlipLetter: N, I or X; strikeSlipLetter: D, S or X; slipVector: unit vector along the line, up the line
// (z > 0) for normal, down for inverse; undetermined gives X, X and the zero vector. Sense X: only
// strikeSlipLetter is set ("X"); the other outputs keep their contents.
void slipSense(float dip, float dipDirection, float plunge, float azimuth, const std::string& sense,
               std::string& dipSlipLetter, std::string& strikeSlipLetter, DirectionCosines& slipVector);

// Sense text ("NS", "ID", "NX", ...) of a slip vector on the plane dip/dipDirection; v is normalised in
// place. A horizontal or vertical plane gives "X"; a sense that cannot be determined gives "XX".
std::string senseFromSlipVector(float dip, float dipDirection, DirectionCosines& v);
