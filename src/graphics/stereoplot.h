#pragma once
// Drawing on the graphics screen of everything that goes inside or around a stereographic net. Nets are
// given by centre (cx, cy) and radius R in pixels of the 640 x 480 screen (y down, north up); orientations
// in degrees. The projection and hemisphere settings are read at every call. Colours are palette numbers
// 0-15; for great circles 16-31 means dotted in colour - 16.
#include <string>

// The primitive circle (colour 15) filled with fillColour, a centre cross, four ticks outside and the north
// mark (a letter N when R > 100, a single tick otherwise).
void drawNet(int cx, int cy, float R, int fillColour);

// One line as a point symbol. kind "P": plunge/azimuth are a plane's dip and dip direction and its pole is
// drawn; otherwise the line itself. Plunge 90 puts the symbol on (cx, cy) (legend symbols). Codes: 0 pixel in
// a circle of radius 1, 1 disc radius 5, 2 plus, 3 diagonal cross, 4 circle, 5 triangle, 6 square, 7/8/9 the
// S1/S2/S3 symbols, 20 one pixel, 21.. a disc of radius code - 20; other codes draw nothing.
void plotAxisSymbol(const std::string& kind, int cx, int cy, float R, float plunge, float azimuth,
                    int symbolCode, int colour);

// Great circle of a plane (kind "P": dip, dip direction) or of the plane normal to a line (other kind: the
// pole's plunge, azimuth), as a polyline of points every `step` degrees (callers use 5).
void plotGreatCircle(const std::string& kind, int cx, int cy, float R, int colour, float value1, float value2,
                     float step);

// One datum: plane as great circle or pole and its slip-line symbol, or a lineation symbol at the pole.
// plottingType 0/1 open/filled line symbol, 2/3 the same with sense arrows; +100 the plane as a pole (cross);
// 200 lineation trend, 201 tangent lineation. code is the fracture code: planes of joints (23, -23) and of
// codes 30 and above get no line symbol.
void plotDatum(float dip, float dipDirection, float plunge, float azimuth, int code, int cx, int cy, float R,
               int colour, int plottingType);

// The symbol on the slip line with its movement-sense arrow (plotting types 2 and 3); SA a crossed circle,
// FA and XA squares. Nothing for a line 0/0.
void plotSlipSymbol(int cx, int cy, float R, float dip, float dipDirection, float plunge, float azimuth,
                    int code, int plottingType, int colour);

// The 30-pixel bar of the lineation-trend (200) or tangent-lineation (201) symbol at the datum's pole, with
// an arrow head for normal and inverse faults. Nothing when the plane or the line is 0/0.
void plotTrendSymbol(int cx, int cy, float R, float dip, float dipDirection, float plunge, float azimuth,
                     int code, int plottingType, int colour);

// Arrows (colour 14) of the two horizontal principal axes outside a net, starting `offset` pixels beyond R:
// filled arrows pointing in for a positive value (compression), open ones pointing out for a negative value
// (extension), scaled by |value|. verticalAxis (1-3) names the axis left out; any other number draws
// nothing. Returns the value of the vertical axis (0 for none).
float drawHorizontalStresses(int cx, int cy, float R, float azimuth1, float azimuth2, float azimuth3,
                             float value1, float value2, float value3, float offset, int verticalAxis);

// The small map-view stress diagram (colour 14) centred on (x0, y0): circle, ticks, horizontal arrows and
// the vertical axis as a disc (compression), an open circle (extension) or a dot.
void drawStressInset(int x0, int y0, float radius, float azimuth1, float azimuth2, float azimuth3,
                     float value1, float value2, float value3, int verticalAxis, float verticalValue);
