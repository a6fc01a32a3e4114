#pragma once
// Data mixed from several known tensors, with slip noise and a share of faults slipping at random: each datum
// remembers the tensor it came from (0 for a random fault).
#include <random>
#include <vector>

#include "optimisation/synthetic.h"

namespace mixture {

struct Mixture {
    FaultDataList list;
    std::vector<int> origin; // per datum (1-based, element 0 unused): 1..K, 0 random
};

// counts[k] data from tensor k with noise degrees of slip noise, then randomShare of the total as faults of
// random planes, slip lines and senses; data in a shuffled order, line numbers 1..n.
inline Mixture make(const std::vector<synthetic::Tensor>& tensors, const std::vector<int>& counts,
                    double noise, double randomShare, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<FaultDatum, int>> all;
    for (size_t k = 0; k < tensors.size(); ++k) {
        FaultDataList clean =
            synthetic::generate(tensors[k], counts[k], seed * 31 + static_cast<uint32_t>(k)).list;
        FaultDataList noisy = noise > 0 ? synthetic::withSlipNoise(clean, noise, rng) : clean;
        for (int i = 1; i <= noisy.count(); ++i)
            all.push_back({noisy[i], static_cast<int>(k) + 1});
    }
    const int randoms = static_cast<int>(randomShare * all.size() + 0.5);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < randoms; ++i) {
        FaultDatum d;
        d.dataType = 1;
        d.planeDip = static_cast<float>(15 + 70 * u(rng));
        d.planeDipDirection = static_cast<float>(360 * u(rng));
        synthetic::Vec dipLine = synthetic::fromOrientation(d.planeDip, d.planeDipDirection);
        synthetic::Vec strike = synthetic::fromOrientation(0, std::fmod(d.planeDipDirection + 90, 360.0));
        const double pitch = synthetic::pi * (0.05 + 0.9 * u(rng));
        synthetic::Vec line = synthetic::unit(synthetic::minus(synthetic::scaled(strike, std::cos(pitch)),
                                                               synthetic::scaled(dipLine, -std::sin(pitch))));
        double plunge, azimuth;
        synthetic::toOrientation(line, plunge, azimuth);
        d.linePlunge = static_cast<float>(plunge);
        d.lineAzimuth = static_cast<float>(azimuth);
        d.typeCode = u(rng) < 0.5 ? 10 : -10;
        d.senseWeight = 1;
        d.weight = 1;
        all.push_back({d, 0});
    }
    std::shuffle(all.begin(), all.end(), rng);
    Mixture m;
    m.origin.push_back(0);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i].first.lineNumber = static_cast<int>(i) + 1;
        m.list.add(all[i].first);
        m.origin.push_back(all[i].second);
    }
    return m;
}

// perState data from each tensor.
inline Mixture make(const std::vector<synthetic::Tensor>& tensors, int perState, double noise,
                    double randomShare, uint32_t seed) {
    return make(tensors, std::vector<int>(tensors.size(), perState), noise, randomShare, seed);
}

} // namespace mixture
