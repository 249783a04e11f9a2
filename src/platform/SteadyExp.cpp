// e^x in pairs of doubles (about 106 bits): reduced to r = x - k ln 2, r / 2^8 summed as a
// Taylor series, squared back eight times, scaled by 2^k. Every step is an IEEE sum or
// product, exact on every machine; the build keeps the compiler from fusing them.

#include "platform/SteadyExp.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// A value as hi + lo, |lo| at most half an ulp of hi.
struct Pair {
    double hi;
    double lo;
};

Pair twoSum(double a, double b) {
    double s = a + b;
    double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

Pair quickTwoSum(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}

// Dekker's split of a into two halves of 26 bits each.
Pair split(double a) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    double t = kSplitter * a;
    double hi = t - (t - a);
    return {hi, a - hi};
}

Pair twoProduct(double a, double b) {
    double p = a * b;
    Pair x = split(a);
    Pair y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Pair add(Pair a, Pair b) {
    Pair s = twoSum(a.hi, b.hi);
    Pair t = twoSum(a.lo, b.lo);
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}

Pair multiply(Pair a, Pair b) {
    Pair p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a / n: the first quotient's remainder, taken exactly, divided again.
Pair divide(Pair a, int n) {
    double first = a.hi / n;
    Pair back = twoProduct(first, n);
    double second = (((a.hi - back.hi) - back.lo) + a.lo) / n;
    return quickTwoSum(first, second);
}

Pair scale(Pair a, double power) {
    return {a.hi * power, a.lo * power};
}

} // namespace

double steadyExp(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x > 709.78) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -745.2) {
        return 0;
    }
    // ln 2 in three parts; k ln2_1 is exact for every k this range gives.
    constexpr double kLn2First = 0x1.62e42fefa3800p-1;
    constexpr double kLn2Second = 0x1.ef35793c76730p-45;
    constexpr double kLn2Third = 0x1.4b8b8dp-93;
    const double k = std::nearbyint(x * 0x1.71547652b82fep0); // x / ln 2
    Pair r = twoSum(x - k * kLn2First, -k * kLn2Second);
    r = add(r, {-k * kLn2Third, 0});
    constexpr int kHalvings = 8;
    r = scale(r, 1.0 / (1 << kHalvings));
    // e^r - 1 by Taylor's series: |r| < 0.0014, so 10 terms leave less than 1e-35.
    Pair term = r;
    Pair sum = r;
    for (int n = 2; n <= 10; ++n) {
        term = divide(multiply(term, r), n);
        sum = add(sum, term);
    }
    // (1 + s)^2 - 1 = s (2 + s), eight times over: e^(r 2^8) - 1.
    for (int i = 0; i < kHalvings; ++i) {
        sum = multiply(sum, add({2, 0}, sum));
    }
    Pair result = add({1, 0}, sum);
    return std::ldexp(result.hi + result.lo, static_cast<int>(k));
}

} // namespace engine
