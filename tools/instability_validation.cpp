// The fault plane by instability with the friction search: on synthetic catalogues from known tensors and
// friction (noise 5 and 10 degrees, 100 to 5000 events, the auxiliary plane listed first as often as the
// fault), and on two public focal sets against their published iterative results. Usage:
// instability_validation [VALIDATION_DATA]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "geometry/slipgeometry.h"
#include "inversion/focalsynthetic.h"
#include "inversion/instability.h"
#include "inversion/linearinversion.h"

namespace {

// A public set (CSV: dip, dip_direction, plunge, azimuth, sense, type; the first nodal plane of each event)
// as events: the plane with its slip as the program's linear inversion orients it, the auxiliary plane the
// swapped normal and slip. The values are kept as given, not rounded to the whole degrees of a data file.
bool readEvents(const std::string& path, std::vector<FocalEvent>& events) {
    std::ifstream in(path);
    if (!in) return false;
    std::string row;
    bool header = false;
    int line = 0;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        if (!header) {
            header = true;
            continue;
        }
        std::stringstream cells(row);
        std::string c[6];
        for (std::string& cell : c)
            std::getline(cells, cell, ',');
        FaultDatum d;
        d.planeDip = std::stof(c[0]), d.planeDipDirection = std::stof(c[1]);
        d.linePlunge = std::stof(c[2]), d.lineAzimuth = std::stof(c[3]);
        d.weight = d.senseWeight = 1;
        const char sense = c[4].empty() ? 'X' : c[4][0];
        if (sense == 'N' || sense == 'I') {
            d.typeCode = sense == 'N' ? 10 : -10;
        } else if (sense == 'D' || sense == 'S') {
            // the strike letter fixes the slip's sense; the dip letter that goes with it follows from the
            // line
            const Vector3 l = lineVector(d.linePlunge, d.lineAzimuth);
            const double along = dot(l, strikeVector(d.planeDipDirection));
            const double sign = sense == 'D' ? (along < 0 ? 1 : -1) : (along > 0 ? 1 : -1);
            const bool normal = sign * dot(l, downDipVector(d.planeDip, d.planeDipDirection)) > 0;
            d.typeCode = (sense == 'D' ? 11 : 12) * (normal ? 1 : -1);
        } else {
            continue;
        }
        FocalEvent e;
        if (!faultNormalAndSlip(d, e.normal[0], e.slip[0])) continue;
        const double flip = e.slip[0][2] < 0 ? -1 : 1;
        for (int i = 0; i < 3; ++i)
            e.normal[1][i] = flip * e.slip[0][i], e.slip[1][i] = flip * e.normal[0][i];
        e.line[0] = 2 * line + 1, e.line[1] = 2 * line + 2;
        ++line;
        events.push_back(e);
    }
    return !events.empty();
}

struct Published {
    const char* name;
    const char* file;
    double axis[3][2]; // azimuth, plunge; plunge -1: not published
    double R, mu;
};

focal::Vec axisOf(const double v[3]) {
    return {v[0], v[1], v[2]};
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "../shared/validation-data";
    bool ok = true;

    std::printf(
        "Synthetic catalogues, mu 0.6 (searched 0.2-1.0 by 0.05); the criteria: axes within 3 degrees,\n"
        "mu within 0.1, the fault plane taken for 80%% of the events whose planes' true instabilities\n"
        "differ by more than 0.1, held by the mean over the replications (the case fails otherwise); the "
        "worst\n"
        "and the mean, and how many single replications met all three:\n");
    std::printf("  %-36s %5s %11s %11s %11s %8s %6s\n", "case", "reps", "axes deg", "R error", "mu error",
                "right %", "met");
    struct Case {
        const char* name;
        focal::Tensor t;
        int n;
        double noise;
        int replications;
    };
    const Case cases[] = {
        {"strike-slip, 100 events, 5 deg", focal::makeTensor(10, 30, 75, 180, 0.5), 100, 5, 20},
        {"strike-slip, 100 events, 10 deg", focal::makeTensor(10, 30, 75, 180, 0.5), 100, 10, 20},
        {"normal, 500 events, 5 deg", focal::makeTensor(80, 120, 5, 300, 0.4), 500, 5, 10},
        {"normal, 500 events, 10 deg", focal::makeTensor(80, 120, 5, 300, 0.4), 500, 10, 10},
        {"oblique thrust, 1000 events, 5 deg", focal::makeTensor(20, 200, 30, 100, 0.7), 1000, 5, 5},
        {"oblique thrust, 1000 events, 10 deg", focal::makeTensor(20, 200, 30, 100, 0.7), 1000, 10, 5},
        {"strike-slip, 5000 events, 5 deg", focal::makeTensor(10, 30, 75, 180, 0.5), 5000, 5, 3},
        {"strike-slip, 5000 events, 10 deg", focal::makeTensor(10, 30, 75, 180, 0.5), 5000, 10, 3},
    };
    for (const Case& c : cases) {
        double axes = 0, R = 0, mu = 0, right = 1, axesSum = 0, RSum = 0, muSum = 0, rightSum = 0;
        int met = 0;
        for (int rep = 0; rep < c.replications; ++rep) {
            focal::Catalogue cat = focal::make(c.t, 0.6, c.n, c.noise, 100 + static_cast<unsigned>(rep));
            InstabilityResult r = instabilityInversion(cat.events);
            focal::Score s = focal::score(cat, r, c.t, 0.6);
            const double muError = std::fabs(r.mu - 0.6);
            axes = std::max(axes, s.axisError), R = std::max(R, s.RError);
            mu = std::max(mu, muError), right = std::min(right, s.rightShare);
            axesSum += s.axisError, RSum += s.RError, muSum += muError, rightSum += s.rightShare;
            met += s.axisError <= 3 && muError <= 0.1 + 1e-9 && s.rightShare >= 0.8;
        }
        const double k = c.replications;
        const bool pass = axesSum / k <= 3 && muSum / k <= 0.1 + 1e-9 && rightSum / k >= 0.8;
        ok = ok && pass;
        std::printf("  %-36s %5d %5.2f %5.2f %5.3f %5.3f %5.2f %5.3f %8.1f %3d/%-3d%s\n", c.name,
                    c.replications, axes, axesSum / k, R, RSum / k, mu, muSum / k, 100 * right, met,
                    c.replications, pass ? "" : " FAILED");
    }

    std::printf("\nPublic focal sets against the published iterative results (azimuth/plunge):\n");
    const Published sets[] = {
        {"West Bohemia",
         "west_bohemia/west_bohemia.csv",
         {{138.6, 35.1}, {332.1, 54.1}, {233.1, 6.5}},
         0.219,
         0.85},
        {"Geysers", "geysers_ilsi/geysers_ilsi.csv", {{217.7, 71.8}, {0, -1}, {0, -1}}, 0.391, 0.80},
    };
    for (const Published& p : sets) {
        std::vector<FocalEvent> events;
        if (!readEvents(folder + "/" + p.file, events)) {
            std::printf("  %s: %s/%s not readable\n", p.name, folder.c_str(), p.file);
            ok = false;
            continue;
        }
        for (bool scaling : {false, true}) {
            InstabilityOptions o;
            o.shearScaling = scaling;
            InstabilityResult r = instabilityInversion(events, o);
            const double* found[3] = {r.tensor.S1, r.tensor.S2, r.tensor.S3};
            double worst = 0;
            std::printf("  %-13s %-22s %3zu events:", p.name, scaling ? "(shear scaled)" : "(default)",
                        events.size());
            for (int k = 0; k < 3; ++k) {
                double plunge, azimuth;
                axisOrientation(found[k], plunge, azimuth);
                std::printf(" S%d %6.1f/%4.1f", k + 1, azimuth, plunge);
                if (p.axis[k][1] < 0) continue;
                const double angle =
                    focal::axisAngle(axisOf(found[k]), focal::line(p.axis[k][1], p.axis[k][0]));
                std::printf(" (%4.1f)", angle);
                worst = std::max(worst, angle);
            }
            // the published shape ratios of these sets are R as defined here, (S2 - S3) / (S1 - S3)
            std::printf("  R %.3f vs %.3f  mu %.2f vs %.2f  mean I %.3f\n", r.tensor.R, p.R, r.mu, p.mu,
                        r.meanInstability);
            const auto verdict = [](bool ok) { return ok ? "yes" : "NO"; };
            const bool axesMet = r.solved && worst <= 5, RMet = std::fabs(r.tensor.R - p.R) <= 0.1,
                       muMet = std::fabs(r.mu - p.mu) <= 0.1 + 1e-9;
            std::printf("  %-13s published axes within 5 degrees: %s, R within 0.1: %s, mu within 0.1: %s\n",
                        "", verdict(axesMet), verdict(RMet), verdict(muMet));
            // the shear-scaled variant is shown for comparison; the default method is held to the published
            if (scaling) continue;
            if (!(axesMet && RMet && muMet)) ok = false;
            // how far the published result lies within this result's own uncertainty
            const InstabilityConfidence ic = instabilityBootstrap(events, r, o, 1000, 1);
            const Confidence& c = ic.confidence;
            std::printf("  %-13s 95%% (1000 resamples): cones S1 %.1f S2 %.1f S3 %.1f, R %.3f - %.3f, mu "
                        "%.2f - %.2f\n",
                        "", c.cone[0].radius, c.cone[1].radius, c.cone[2].radius, c.RLow, c.RHigh, ic.muLow,
                        ic.muHigh);
        }
        // Where the published tensor itself has its largest mean instability on these data: the criterion's
        // own check of the published mu.
        if (p.axis[1][1] >= 0) {
            BestFitTensor t;
            double* axes[3] = {t.S1, t.S2, t.S3};
            for (int k = 0; k < 3; ++k) {
                const focal::Vec v = focal::line(p.axis[k][1], p.axis[k][0]);
                std::copy(v.begin(), v.end(), axes[k]);
            }
            t.R = p.R;
            double bestMu = 0, best = -1e9;
            for (double mu : frictionValues({})) {
                double sum = 0;
                for (const FocalEvent& e : events)
                    sum +=
                        std::max(planeInstability(t, e.normal[0], mu), planeInstability(t, e.normal[1], mu));
                if (sum > best) best = sum, bestMu = mu;
            }
            std::printf("  %-13s the published tensor's own largest mean instability: %.3f at mu %.2f\n", "",
                        best / static_cast<double>(events.size()), bestMu);
        }
    }
    std::printf(ok ? "\nthe synthetic cases and the published results are met\n" : "\nSOME CASES FAILED\n");
    return ok ? 0 : 1;
}
