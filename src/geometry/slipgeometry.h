#pragma once
// Fault planes given by strike, dip and rake, as earthquake catalogues and spreadsheets give them, and the
// auxiliary plane of a focal mechanism. Frame x = east, y = north, z = up; degrees; double precision, since
// these values are converted once and then rounded to the whole degrees of a data file.
// Conventions: the strike is the azimuth along which the plane dips to the right (right-hand rule, so the dip
// direction is strike + 90); the rake is measured in the plane from the strike direction to the slip of the
// hanging wall, positive when that slip has an up-dip (reverse) component, -180 to 180: 0 left-lateral,
// 180 right-lateral, 90 reverse, -90 normal.

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

struct StrikeDipRake {
    double strike = 0, dip = 0, rake = 0;
};

// A plane with the slip of its hanging wall: the plane as dip / dip direction, the slip line as the lower-
// hemisphere plunge / azimuth of its axis, and the two sense letters of the data file's code: the dip-slip
// letter N, I or X and the strike-slip letter D, S or X (X where that component is below half a degree of
// rake, i.e. below what a whole-degree file can show).
struct PlaneWithSlip {
    double dip = 0, dipDirection = 0;
    double plunge = 0, azimuth = 0;
    char dipSlip = 'X', strikeSlip = 'X';
};

double dot(const Vector3& a, const Vector3& b);
// Unit vector of the line plunge / azimuth, pointing down its plunge.
Vector3 lineVector(double plunge, double azimuth);
// Upward unit normal (into the hanging wall) of the plane dip / dipDirection.
Vector3 upwardNormal(double dip, double dipDirection);
// Unit vectors in the plane dip / dipDirection: along its strike (dipDirection - 90, the plane dipping to its
// right) and down its dip.
Vector3 strikeVector(double dipDirection);
Vector3 downDipVector(double dip, double dipDirection);
// Unit slip vector of the hanging wall for strike / dip / rake.
Vector3 hangingWallSlip(const StrikeDipRake& p);
// Plane, slip line and sense letters of strike / dip / rake.
PlaneWithSlip planeWithSlip(const StrikeDipRake& p);
// The other nodal plane of the double couple of p (the slip of one plane is the normal of the other), as
// strike / dip / rake with the same conventions.
StrikeDipRake auxiliaryPlane(const StrikeDipRake& p);
// Rake (-180 to 180) of the hanging-wall slip vector u on the plane dip / dipDirection; u need not lie
// exactly in the plane (its component along the normal is ignored).
double rakeOfSlip(double dip, double dipDirection, const Vector3& u);
// Angle in degrees between a line (plunge / azimuth) and the plane dip / dipDirection: 0 when the line lies
// in the plane.
double lineOffPlane(double dip, double dipDirection, double plunge, double azimuth);
