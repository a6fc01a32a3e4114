/*
 * Draws nets, planes, slip lines and stress arrows by turning angles into pixels with the
 * projection helpers and passing these to the platform's line, circle and fill calls. plotDatum is
 * the entry for one measurement: it draws the plane first, then leaves the line to plotSlipSymbol
 * or plotTrendSymbol. The stress side runs from drawStressInset through drawHorizontalStresses and
 * stressArrowPair to stressArrow. Nothing is remembered between calls except what is on the screen
 * and the net settings, and flood fills stop at pixels of a border colour, so outlines have to be
 * drawn before they are filled.
 */
#include "graphics/stereoplot.h"

#include <cmath>

#include "data/codes.h"
#include "graphics/netsettings.h"
#include "graphics/projection.h"
#include "platform/graphics.h"

namespace {
NetView currentView() {
    return currentNetView();
}

float rad(float degrees) {
    return degrees * 3.141592654f / 180.0f;
}

void line(const NetPixel& a, const NetPixel& b, int colour) {
    drawLine(a.x, a.y, b.x, b.y, colour);
}

// The fill is bounded by the circle's own colour, so the disc covers whatever background it lands
// on, but pixels of that same colour already inside the circle also stop it.
void disc(int x, int y, int radius, int colour) {
    drawCircle(x, y, radius, colour);
    floodFill(x, y, colour, colour);
}

void symbolAt(int x, int y, int code, int colour) {
    switch (code) {
    case 0:
        plotPoint(x, y, colour);
        drawCircle(x, y, 1, colour);
        return;
    case 1:
        disc(x, y, 5, colour);
        return;
    case 2:
        drawLine(x - 4, y, x + 4, y, colour);
        drawLine(x, y - 4, x, y + 4, colour);
        return;
    case 3:
        drawLine(x - 4, y - 4, x + 4, y + 4, colour);
        drawLine(x - 4, y + 4, x + 4, y - 4, colour);
        return;
    case 4:
        drawCircle(x, y, 5, colour);
        return;
    case 5:
        drawLine(x, y - 5, x + 4, y + 4, colour);
        drawLine(x + 4, y + 4, x - 4, y + 4, colour);
        drawLine(x - 4, y + 4, x, y - 5, colour);
        return;
    case 6:
        drawBox(x - 4, y - 4, x + 4, y + 4, colour);
        return;
    case 7:
        disc(x, y, 3, colour);
        drawCircle(x, y, 7, colour);
        return;
    case 8:
        disc(x, y, 3, colour);
        drawLine(x, y - 9, x + 8, y + 5, colour);
        drawLine(x + 8, y + 5, x - 8, y + 5, colour);
        drawLine(x - 8, y + 5, x, y - 9, colour);
        return;
    case 9:
        disc(x, y, 3, colour);
        drawBox(x - 7, y - 7, x + 7, y + 7, colour);
        return;
    case 20:
        plotPoint(x, y, colour);
        return;
    default:
        // The code carries the radius: 22 gives a disc of radius 2, 200 one of radius 180.
        if (code > 20 && code <= 200) disc(x, y, code - 20, colour);
        return;
    }
}

// One arrow of a horizontal principal axis, drawn as the outline of a walk of eight points.
void stressArrow(int cx, int cy, float azimuth, float s, float A0, bool compression) {
    struct Step {
        float length, turn;
    };
    // Slanted edge of the arrow head, about 26.1: at 50 degrees to the axis it spans 20 across and
    // about 16.8 along, so two such edges meet on the axis and form a head 40 wide.
    const float side = 20.0f / std::cos(rad(40));
    // Each step is a length, scaled by s, and a turn relative to the arrow's azimuth, not to the
    // previous step. With s = 1 this walk goes 10 sideways, 35 outward along the shaft, 10 further
    // sideways, in to the tip at 51.8, back down the other side and home along the shaft.
    const Step extension[7] = {{10, 90}, {35, 0}, {10, 90}, {side, -50}, {side, -130}, {10, 90}, {35, 180}};
    const Step compressionSteps[7] = {{10, -90},  {35, 180}, {10, -90}, {side, 130},
                                      {side, 50}, {10, -90}, {35, 0}};
    const Step* steps = compression ? compressionSteps : extension;
    // The compression walk begins at the outer end of the shaft and works inward, so its start is
    // moved out by the shaft length plus about 12.9 * s; the extension walk begins at the inner
    // end, at A0 itself.
    const float A1 = compression ? A0 + 35 * s + 20 * s * std::sin(rad(40)) : A0;
    float x = A1 * std::sin(rad(azimuth)), y = A1 * std::cos(rad(azimuth)); // east, north
    NetPixel points[8];
    points[0] = NetPixel{cx + pixelRound(x), cy - pixelRound(y)};
    for (int i = 0; i < 7; ++i) {
        const float a = rad(azimuth + steps[i].turn);
        // The position is kept in unrounded floats and rounded only for each pixel, so rounding
        // errors don't add up round the outline and spoil its closure.
        x += steps[i].length * s * std::sin(a);
        y += steps[i].length * s * std::cos(a);
        points[i + 1] = NetPixel{cx + pixelRound(x), cy - pixelRound(y)};
    }
    for (int i = 0; i < 7; ++i)
        line(points[i], points[i + 1], 14);
    // The walk starts on the axis in the middle of the shaft's end and finishes at one corner of
    // it, so joining the last point to points[1] closes that end. Without this line the fill below
    // would leak out.
    line(points[7], points[1], 14);
    // At a very small s the outline shrinks to about a pixel and has no interior to fill.
    // Otherwise the seed lies on the axis inside the head, about 6.8 * s beyond A0, and the fill
    // reaches the shaft because no line separates the two.
    if (compression && s > 0.01f) {
        const NetPixel seed = pixelAlong(cx, cy, A0 + 20 * s * std::sin(rad(20)), azimuth);
        floodFill(seed.x, seed.y, 14, 14);
    }
}

// Draws the same arrow at both ends of one horizontal axis; the sign of value picks the shape and
// its magnitude the size. Small nets (R up to 20) get arrows shrunk by a tenth. A zero, infinite
// or NaN value draws nothing, which keeps non-finite coordinates out of the pixel rounding.
void stressArrowPair(int cx, int cy, float R, float azimuth, float value, float offset) {
    float s = std::fabs(value);
    if (R <= 20) s *= 0.9f;
    if (s == 0 || !std::isfinite(s)) return;
    for (float a : {azimuth, azimuth + 180})
        stressArrow(cx, cy, a, s, R + offset, value > 0);
}
} // namespace

void drawNet(int cx, int cy, float R, int fillColour) {
    drawCircle(cx, cy, R, 15);
    // The fill comes before the centre cross, because the cross has the border colour and passes
    // through the seed point.
    floodFill(cx, cy, fillColour, 15);
    drawLine(cx - 10, cy, cx + 10, cy, 15);
    drawLine(cx, cy - 10, cx, cy + 10, 15);
    drawLine(cx - R - 10, cy, cx - R, cy, 15);
    drawLine(cx + R + 10, cy, cx + R, cy, 15);
    drawLine(cx, cy - R - 10, cx, cy - R, 15);
    drawLine(cx, cy + R + 10, cx, cy + R, 15);
    if (R > 100) {
        drawLine(cx - 5, cy - R - 12, cx - 5, cy - R - 25, 15);
        drawLine(cx - 5, cy - R - 25, cx + 5, cy - R - 12, 15);
        drawLine(cx + 5, cy - R - 12, cx + 5, cy - R - 25, 15);
    } else {
        drawLine(cx, cy - R - 15, cx, cy - R, 15);
    }
}

void plotAxisSymbol(const std::string& kind, int cx, int cy, float R, float plunge, float azimuth,
                    int symbolCode, int colour) {
    const NetPixel p = symbolPixel(kind, cx, cy, R, plunge, azimuth, currentView());
    symbolAt(p.x, p.y, symbolCode, colour);
}

void plotGreatCircle(const std::string& kind, int cx, int cy, float R, int colour, float value1, float value2,
                     float step) {
    const GreatCirclePath path = greatCirclePath(kind, cx, cy, R, value1, value2, step, currentView());
    // Colour 20, for example, means dotted in colour 4. A plane that coincides with the primitive
    // circle is drawn as a solid circle in either case.
    const bool dotted = colour > 16;
    const int c = dotted ? colour - 16 : colour;
    if (path.primitive) {
        drawCircle(cx, cy, R, c);
        return;
    }
    for (size_t i = 1; i < path.points.size(); ++i) {
        // joined[i] says whether point i connects to point i - 1. Skipping the unjoined pairs
        // keeps a stray chord from being drawn across the net where the path breaks.
        if (!path.joined[i]) continue;
        if (dotted) {
            plotPoint(path.points[i - 1].x, path.points[i - 1].y, c);
            plotPoint(path.points[i].x, path.points[i].y, c);
        } else {
            line(path.points[i - 1], path.points[i], c);
        }
    }
}

void plotDatum(float dip, float dipDirection, float plunge, float azimuth, int code, int cx, int cy, float R,
               int colour, int plottingType) {
    // Lineation types mark the pole with a small disc of radius 2 and draw no great circle; the
    // bar is then centred on that pole.
    if (plottingType >= 200) {
        plotAxisSymbol("P", cx, cy, R, dip, dipDirection, 22, colour);
        plotTrendSymbol(cx, cy, R, dip, dipDirection, plunge, azimuth, code, plottingType, colour);
        return;
    }
    if (plottingType > 100) {
        plotAxisSymbol("P", cx, cy, R, dip, dipDirection, 3, colour);
        // Removing the 100 leaves the line-symbol type for plotSlipSymbol: 102 draws the pole as a
        // cross and then the line as type 2.
        plottingType -= 100;
    } else {
        plotGreatCircle("P", cx, cy, R, colour, dip, dipDirection, 5);
    }
    // Masking with 15 removes the dotted flag, so the symbol on a dotted great circle of colour 20
    // is drawn in plain colour 4.
    if (code < 30 && std::abs(code) != 23)
        plotSlipSymbol(cx, cy, R, dip, dipDirection, plunge, azimuth, code, plottingType, colour & 15);
}

void plotSlipSymbol(int cx, int cy, float R, float dip, float dipDirection, float plunge, float azimuth,
                    int code, int plottingType, int colour) {
    if (plunge == 0 && azimuth == 0) return;
    const NetView view = currentView();
    const std::string codeText = textFromCode(static_cast<float>(code));
    // The SA, FA and XA codes override the requested type. Since the sense letter is looked up
    // only for modes 2 and 3, these data keep the letter "X" and get no arrow.
    int mode = plottingType;
    if (codeText == "SA") mode = 4;
    if (codeText == "FA") mode = 5;
    if (codeText == "XA") mode = 6;
    std::string letter = "X";
    if (mode == 2 || mode == 3) letter = slipArrowLetter(dip, dipDirection, plunge, azimuth, codeText);

    // The upper-hemisphere view shows a line diametrically opposite its lower-hemisphere position,
    // hence the half turn. The arrows below use the same az, so they stay aligned with the symbol.
    const float az = view.upper ? azimuth + 180 : azimuth;
    const NetPixel P = linePixel(cx, cy, R, plunge, az, view.equalAngle);
    const int F = P.x, G = P.y;
    if (mode >= 0 && mode <= 4) drawCircle(F, G, 5, colour);
    if (mode == 4) {
        drawLine(F - 4, G - 4, F + 4, G + 4, colour);
        drawLine(F - 4, G + 4, F + 4, G - 4, colour);
    }
    if (mode == 5 || mode == 6) drawBox(F - 5, G - 5, F + 5, G + 5, colour);
    if (mode == 1 || mode == 3 || mode == 5) {
        floodFill(F, G, colour, colour);
        // A great circle of the same colour usually runs through the symbol and splits its
        // interior, and the centre seed may sit right on it. The four extra seeds reach the parts
        // on either side.
        for (int dx : {-2, 2})
            for (int dy : {-2, 2})
                floodFill(F + dx, G + dy, colour, colour);
    }

    const float Rf = R * projectionRadius(rad(plunge), view.equalAngle);
    float L = 19, J = 12;
    if (letter == "N" || letter == "I") {
        // "N" points away from the net centre and "I" towards it. Negating both lengths flips the
        // tip and the barbs together: with Rf = 100 the tip lies at 119 for "N" and at 81 for "I".
        if (letter == "I") {
            L = -L;
            J = -J;
        }
        const NetPixel T = pixelAlong(cx, cy, Rf + L, az);
        const NetPixel A{F + pixelRound(J * std::sin(rad(az + 20))),
                         G - pixelRound(J * std::cos(rad(az + 20)))};
        const NetPixel B{F + pixelRound(J * std::sin(rad(az - 20))),
                         G - pixelRound(J * std::cos(rad(az - 20)))};
        line(P, T, colour);
        line(A, T, colour);
        line(B, T, colour);
    } else if (letter == "D" || letter == "S") {
        // Angle in degrees that sets the two half arrows apart, 2 degrees at R = 170. Dividing by
        // R keeps the shift at about 6 pixels each way near the primitive circle for any net size;
        // it narrows towards the centre.
        const float e = 2 * 170 / R;
        const bool sinistral = letter == "S";
        const float a1 = sinistral ? az + e : az - e, a2 = sinistral ? az - e : az + e;
        const float u = sinistral ? 20 : -20;
        // Offset from an arrow's foot to the start of its single barb. u puts the barb on the side
        // facing away from the other half arrow, and the second arrow uses the negated offset
        // because it points the opposite way.
        const int bx = pixelRound(J * std::sin(rad(az + u))), by = -pixelRound(J * std::cos(rad(az + u)));
        const NetPixel P1 = pixelAlong(cx, cy, Rf, a1), P2 = pixelAlong(cx, cy, Rf + L, a1);
        const NetPixel Q1{P1.x + bx, P1.y + by};
        line(P1, P2, colour);
        line(Q1, P2, colour);
        const NetPixel P3 = pixelAlong(cx, cy, Rf, a2), P4 = pixelAlong(cx, cy, Rf - L, a2);
        const NetPixel Q2{P3.x - bx, P3.y - by};
        line(P3, P4, colour);
        line(Q2, P4, colour);
    }
}

void plotTrendSymbol(int cx, int cy, float R, float dip, float dipDirection, float plunge, float azimuth,
                     int code, int plottingType, int colour) {
    if (dip == 0 && dipDirection == 0) return;
    if (plunge == 0 && azimuth == 0) return;
    const NetView view = currentView();
    const float t = lineationTrend(dip, dipDirection, plunge, azimuth, plottingType, cx, cy, R, view);
    const float o = view.upper ? t : t - 180;
    // The pole plunges at 90 - dip, opposite to the dip direction. In the lower hemisphere a plane
    // dipping 30 towards 090 thus has its pole at plunge 60 towards 270; the upper view leaves out
    // the half turn.
    const float poleAzimuth = view.upper ? dipDirection : dipDirection - 180;
    const NetPixel pole = linePixel(cx, cy, R, 90 - dip, poleAzimuth, view.equalAngle);
    const int u = pole.x, w = pole.y;
    const int sx = pixelRound(15 * std::sin(rad(o))), sy = pixelRound(15 * std::cos(rad(o)));
    const NetPixel P1{u + sx, w - sy}, P2{u - sx, w + sy};
    line(P1, P2, colour);
    const bool normal = code == 10 || code == 11 || code == 12;
    const bool inverse = code == -10 || code == -11 || code == -12;
    // Both barbs start 10 pixels from the pole, 20 degrees to either side of the bar, and run to
    // its end: P1 for normal codes, P2 for inverse ones. Other codes keep the plain bar.
    for (float turn : {20.0f, -20.0f}) {
        const int bx = pixelRound(10 * std::sin(rad(o + turn))),
                  by = pixelRound(10 * std::cos(rad(o + turn)));
        if (normal) line(NetPixel{u + bx, w - by}, P1, colour);
        if (inverse) line(NetPixel{u - bx, w + by}, P2, colour);
    }
}

// The arrows need only the azimuths and values of the two horizontal axes. The value of the third
// is handed back so that the caller can show it by other means, as drawStressInset does with its
// verticalValue.
float drawHorizontalStresses(int cx, int cy, float R, float azimuth1, float azimuth2, float azimuth3,
                             float value1, float value2, float value3, float offset, int verticalAxis) {
    switch (verticalAxis) {
    case 1:
        stressArrowPair(cx, cy, R, azimuth2, value2, offset);
        stressArrowPair(cx, cy, R, azimuth3, value3, offset);
        return value1;
    case 2:
        stressArrowPair(cx, cy, R, azimuth1, value1, offset);
        stressArrowPair(cx, cy, R, azimuth3, value3, offset);
        return value2;
    case 3:
        stressArrowPair(cx, cy, R, azimuth1, value1, offset);
        stressArrowPair(cx, cy, R, azimuth2, value2, offset);
        return value3;
    default:
        return 0;
    }
}

void drawStressInset(int x0, int y0, float radius, float azimuth1, float azimuth2, float azimuth3,
                     float value1, float value2, float value3, int verticalAxis, float verticalValue) {
    drawCircle(x0, y0, radius, 14);
    drawLine(x0 - radius - 5, y0, x0 - radius, y0, 14);
    drawLine(x0 + radius + 5, y0, x0 + radius, y0, 14);
    drawLine(x0, y0 - radius - 10, x0, y0 - radius, 14);
    drawLine(x0, y0 + radius + 5, x0, y0 + radius, 14);
    // The arrows are placed for a fixed radius of 10 plus an offset of 5, whatever the radius of
    // the drawn circle, and this small radius also triggers the one-tenth reduction in
    // stressArrowPair. The returned value is not used; the symbol below depends on the
    // verticalValue passed in.
    drawHorizontalStresses(x0, y0, 10, azimuth1, azimuth2, azimuth3, value1, value2, value3, 5, verticalAxis);
    if (verticalValue > 0)
        disc(x0, y0, 5, 14);
    else if (verticalValue < 0)
        drawCircle(x0, y0, 5, 14);
    else
        drawCircle(x0, y0, 1, 14);
}
