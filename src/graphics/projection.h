#pragma once
// Stereographic net geometry: orientations (degrees) to pixels of a net of centre (cx, cy) and radius R on
// the 640 x 480 screen, y growing downwards, north up. Pure numbers: the projection and hemisphere come in
// as a NetView, nothing is drawn here.
#include <string>
#include <vector>

// Equal angle (Wulff) or equal area (Schmidt); upper or lower hemisphere.
struct NetView {
    bool equalAngle = false;
    bool upper = false;
};
// The view of the two setting texts: "WULF" is equal angle, anything else equal area; "UPPER" is the upper
// hemisphere, anything else the lower.
NetView netViewOf(const std::string& projection, const std::string& hemisphere);

struct NetPixel {
    int x = 0;
    int y = 0;
    bool operator==(const NetPixel&) const = default;
};

// Distance from the centre as a fraction of R of a line of plunge `plunge` (radians). Equal area
// sqrt(1 - sin|p|), equal angle cos p / (1 + sin p): 1 for a horizontal line, 0 for a vertical one.
float projectionRadius(float plunge, bool equalAngle);
// Pixel offsets are rounded half upwards: floor(v + 0.5).
int pixelRound(float v);
// Pixel of the line plunge/azimuth (degrees, already turned for the hemisphere by the caller):
// x = cx + round(sin a R f), y = cy - round(cos a R f).
NetPixel linePixel(int cx, int cy, float R, float plunge, float azimuth, bool equalAngle);
// Pixel of the point at `distance` pixels from the centre along the azimuth (degrees).
NetPixel pixelAlong(int cx, int cy, float distance, float azimuth);
// Pixel of a datum's line or pole as the symbols place it: kind "P" takes dip and dip direction and gives
// the pole (plunge 90 - dip, azimuth dip direction - 180), any other kind the line itself; the upper
// hemisphere adds 180 to the azimuth.
NetPixel symbolPixel(const std::string& kind, int cx, int cy, float R, float value1, float value2,
                     const NetView& view);

// The polyline of a great circle. kind "P": value1/value2 are dip and dip direction of the plane, otherwise
// the plunge and azimuth of its pole; step in degrees (callers use 5). A horizontal plane gives primitive =
// true and no points. Otherwise points[0] is the start on the primitive, the last the end on the primitive;
// joined[i] tells whether points[i] is joined to points[i - 1] (false where a chord would cross the net).
struct GreatCirclePath {
    bool primitive = false;
    std::vector<NetPixel> points;
    std::vector<bool> joined;
};
GreatCirclePath greatCirclePath(const std::string& kind, int cx, int cy, float R, float value1, float value2,
                                float step, const NetView& view);

// The arrow letter of a fault's slip-line symbol: N (normal), I (inverse), D (dextral), S (sinistral) or X
// (no arrow), from the plane, the line (degrees) and the code text of the fault.
std::string slipArrowLetter(float dip, float dipDirection, float plunge, float azimuth,
                            const std::string& codeText);

// Trend in degrees (0-360) of the bar of a lineation symbol: the line's azimuth (type 200 on a plane dipping
// 5 degrees or more), otherwise the tangent of the movement plane's great circle at the pole (type 201).
float lineationTrend(float dip, float dipDirection, float plunge, float azimuth, int plottingType, int cx,
                     int cy, float R, const NetView& view);

// Direction (x east, y north, z up) of a net pixel: the inverse of the projection. False outside the net.
bool pixelDirection(int cx, int cy, float R, int x, int y, const NetView& view, double& ex, double& ey,
                    double& ez);
