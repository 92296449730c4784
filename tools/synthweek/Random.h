#pragma once
// A small deterministic random source: the same seed gives the same sequence on every
// machine (no standard distributions, whose results differ between libraries).
#include <cstdint>
#include <utility>
#include <vector>

namespace gf::synth {

// Mixes values into one 64-bit hash (splitmix64 finaliser).
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b = 0) {
    std::uint64_t z = a + 0x9E3779B97F4A7C15ULL * (b + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(Mix(seed, 0x5EED)) {}

    std::uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        return Mix(state_);
    }
    // A whole number in [lo, hi].
    int Int(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // A number in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Roughly normal, mean 0 and deviation 1 (sum of twelve uniforms).
    double Normal() {
        double s = 0;
        for (int i = 0; i < 12; ++i) s += Unit();
        return s - 6.0;
    }
    bool Chance(double p) { return Unit() < p; }
    template <class T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
    }
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(Int(0, static_cast<int>(i) - 1))]);
    }

private:
    std::uint64_t state_;
};

}  // namespace gf::synth
