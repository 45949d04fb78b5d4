// FP against its peers in one run: plain int64, double and libfixmath's Q16.16.
//
// Each benchmark applies one operation to kN operand pairs per iteration; the summary after the
// run prints ns per operation and the ratios the targets are stated in:
//   FP + and * within 2x of int64, FP Sin under 10 ns, FP / within 3x of libfixmath's division.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libfixmath/fix16.h>
}

#include "common/RatioRuns.h"
#include "sim/math/FP.h"

namespace {

using sim::FP;

// Sizes the operand and result vectors, bounds the timed loops and divides the measured time back
// to one operation, so all of these have to change together.
constexpr int kN = 1024;

// Index i holds the same pair in each representation: a in the first vector of a type and b in the
// second, with kN entries apiece once Data() has filled them.
struct Operands {
    std::vector<std::int64_t> i64a, i64b;
    std::vector<double> da, db;
    std::vector<FP> fa, fb;
    std::vector<fix16_t> xa, xb;
};

// The same values (within each type's range) for every peer: magnitudes in [0.5, 100), mixed signs.
const Operands& Data() {
    // Built once, on the first call, and alive until the program exits. The registered benchmarks
    // depend on that, because they keep references into it.
    static const Operands data = [] {
        Operands o;
        // The fixed seed repeats the same operands on each run of a build, so timings of two runs
        // compare like with like.
        std::mt19937_64 rng(1234);
        // The lower bound keeps divisors away from zero, and the upper one keeps results inside
        // Q16.16, whose limit is just under 32768: a product stays below 100 * 100 = 10000 and a
        // quotient below 100 / 0.5 = 200.
        std::uniform_real_distribution<double> magnitude(0.5, 100.0);
        for (int i = 0; i < kN; ++i) {
            const double a = magnitude(rng) * ((rng() & 1) ? -1 : 1);
            const double b = magnitude(rng) * ((rng() & 1) ? -1 : 1);
            o.da.push_back(a);
            o.db.push_back(b);
            o.fa.push_back(FP::FromDouble(a));
            o.fb.push_back(FP::FromDouble(b));
            // Scaled by 2^16, the scale of Q16.16, so 1.5 becomes 98304. Even the product of two
            // such values, about 4.3e13 at most, fits in 64 bits.
            o.i64a.push_back(static_cast<std::int64_t>(a * 65536.0));
            // Setting the low bit makes the divisor odd and therefore never zero: 32768 (0.5)
            // becomes 32769.
            o.i64b.push_back(static_cast<std::int64_t>(b * 65536.0) | 1);
            o.xa.push_back(fix16_from_dbl(a));
            o.xb.push_back(fix16_from_dbl(b));
        }
        return o;
    }();
    return data;
}

// Times op over kN pairs. a and b need at least kN elements, since the indexing is unchecked.
template <class T, class Op>
void Binary(benchmark::State& state, const std::vector<T>& a, const std::vector<T>& b, Op op) {
    // Allocated before the timed loop, so the allocation is not part of the result.
    std::vector<T> out(kN);
    for (auto _ : state) {
        // No operation waits for the result of the one before, so the figure is throughput, not
        // the latency of a chain of dependent operations.
        for (int i = 0; i < kN; ++i) out[static_cast<std::size_t>(i)] = op(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]);
        // Exposing the buffer and then clobbering memory makes the compiler treat the results as
        // read; without the two calls it could drop the stores and the work behind them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

// The one-operand form of Binary, with the same loop and the same barriers, so figures from both
// can share one table.
template <class T, class Op>
void Unary(benchmark::State& state, const std::vector<T>& a, Op op) {
    std::vector<T> out(kN);
    for (auto _ : state) {
        for (int i = 0; i < kN; ++i) out[static_cast<std::size_t>(i)] = op(a[static_cast<std::size_t>(i)]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kN);
}

// Has to run before RunSpecifiedBenchmarks, which only sees what is registered by then. Names
// follow "operation/peer", the keys from which the reporter builds its rows and ratios; an
// operation or peer absent from the lists in Finalize would run but get no row.
void Register() {
    const Operands& d = Data();
    // Square roots need non-negative inputs.
    static std::vector<double> dAbs;
    // Static because the benchmark bodies run after this function has returned; for the same
    // reason the lambdas can use them without a capture.
    static std::vector<FP> fAbs;
    static std::vector<fix16_t> xAbs;
    for (int i = 0; i < kN; ++i) {
        dAbs.push_back(std::fabs(d.da[static_cast<std::size_t>(i)]));
        fAbs.push_back(FP::Abs(d.fa[static_cast<std::size_t>(i)]));
        xAbs.push_back(fix16_abs(d.xa[static_cast<std::size_t>(i)]));
    }
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("add/int64", [&d](benchmark::State& s) { Binary(s, d.i64a, d.i64b, [](std::int64_t x, std::int64_t y) { return x + y; }); });
    RegisterBenchmark("add/FP", [&d](benchmark::State& s) { Binary(s, d.fa, d.fb, [](FP x, FP y) { return x + y; }); });
    RegisterBenchmark("add/double", [&d](benchmark::State& s) { Binary(s, d.da, d.db, [](double x, double y) { return x + y; }); });
    RegisterBenchmark("add/fix16", [&d](benchmark::State& s) { Binary(s, d.xa, d.xb, fix16_add); });

    // The int64 product is left at scale 2^32 with no shift back, so this is the cost of a bare
    // multiplication.
    RegisterBenchmark("mul/int64", [&d](benchmark::State& s) { Binary(s, d.i64a, d.i64b, [](std::int64_t x, std::int64_t y) { return x * y; }); });
    RegisterBenchmark("mul/FP", [&d](benchmark::State& s) { Binary(s, d.fa, d.fb, [](FP x, FP y) { return x * y; }); });
    RegisterBenchmark("mul/double", [&d](benchmark::State& s) { Binary(s, d.da, d.db, [](double x, double y) { return x * y; }); });
    RegisterBenchmark("mul/fix16", [&d](benchmark::State& s) { Binary(s, d.xa, d.xb, fix16_mul); });

    RegisterBenchmark("div/int64", [&d](benchmark::State& s) { Binary(s, d.i64a, d.i64b, [](std::int64_t x, std::int64_t y) { return x / y; }); });
    RegisterBenchmark("div/FP", [&d](benchmark::State& s) { Binary(s, d.fa, d.fb, [](FP x, FP y) { return x / y; }); });
    RegisterBenchmark("div/double", [&d](benchmark::State& s) { Binary(s, d.da, d.db, [](double x, double y) { return x / y; }); });
    RegisterBenchmark("div/fix16", [&d](benchmark::State& s) { Binary(s, d.xa, d.xb, fix16_div); });

    RegisterBenchmark("sqrt/FP", [](benchmark::State& s) { Unary(s, fAbs, [](FP x) { return FP::Sqrt(x); }); });
    RegisterBenchmark("sqrt/double", [](benchmark::State& s) { Unary(s, dAbs, [](double x) { return std::sqrt(x); }); });
    RegisterBenchmark("sqrt/fix16", [](benchmark::State& s) { Unary(s, xAbs, fix16_sqrt); });

    RegisterBenchmark("sin/FP", [&d](benchmark::State& s) { Unary(s, d.fa, [](FP x) { return FP::Sin(x); }); });
    // Gets its own row in the table, but the sin target looks at sin/FP alone.
    RegisterBenchmark("sin/FP-FastSin", [&d](benchmark::State& s) { Unary(s, d.fa, [](FP x) { return FP::FastSin(x); }); });
    RegisterBenchmark("sin/double", [&d](benchmark::State& s) { Unary(s, d.da, [](double x) { return std::sin(x); }); });
    RegisterBenchmark("sin/fix16", [&d](benchmark::State& s) { Unary(s, d.xa, fix16_sin); });

    RegisterBenchmark("cos/FP", [&d](benchmark::State& s) { Unary(s, d.fa, [](FP x) { return FP::Cos(x); }); });
    RegisterBenchmark("cos/double", [&d](benchmark::State& s) { Unary(s, d.da, [](double x) { return std::cos(x); }); });
    RegisterBenchmark("cos/fix16", [&d](benchmark::State& s) { Unary(s, d.xa, fix16_cos); });
    // Both of one angle (a rotation's pair), summed so that one value per operand is stored.
    RegisterBenchmark("sincos/FP", [&d](benchmark::State& s) {
        // One SinCos call yields both values here, while the double peer makes two library calls.
        // The closing addition is part of both timings.
        Unary(s, d.fa, [](FP x) {
            const FP::SinCosPair p = FP::SinCos(x);
            return p.sin + p.cos;
        });
    });
    RegisterBenchmark("sincos/double", [&d](benchmark::State& s) { Unary(s, d.da, [](double x) { return std::sin(x) + std::cos(x); }); });
    // The first operand is y and the second x, in the argument order of atan2.
    RegisterBenchmark("atan2/FP", [&d](benchmark::State& s) { Binary(s, d.fa, d.fb, [](FP y, FP x) { return FP::Atan2(y, x); }); });
    RegisterBenchmark("atan2/double", [&d](benchmark::State& s) { Binary(s, d.da, d.db, [](double y, double x) { return std::atan2(y, x); }); });
    RegisterBenchmark("atan2/fix16", [&d](benchmark::State& s) { Binary(s, d.xa, d.xb, fix16_atan2); });
}

// Console output as usual, then the ns/op table with the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Runs without a ratio name are skipped, and so are those with zero iterations, which
            // would divide by zero below.
            const auto name = bench::RatioName(run);
            if (!name || run.iterations == 0) continue;
            // Accumulated time is in seconds over all iterations: 0.5 s for 250,000 iterations is
            // 2,000 ns each, or about 1.95 ns per operation after dividing by 1024. A later run
            // with the same name replaces the earlier value.
            nsPerOp_[*name] = run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9 / kN;
        }
    }

    // The library calls this once the benchmarks have finished, when the map holds all the peers a
    // ratio may need.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-16s %10s %12s %12s %12s\n", "operation", "ns/op", "vs int64", "vs double", "vs fix16");
        // Fixed lists keep the peers of an operation together in this order; the map itself would
        // sort them by name.
        for (const char* op : {"add", "mul", "div", "sqrt", "sin", "cos", "sincos", "atan2"}) {
            for (const char* peer : {"FP", "FP-FastSin", "int64", "double", "fix16"}) {
                const std::string name = std::string(op) + "/" + peer;
                // Leaves out combinations that were not registered or were filtered out on the
                // command line. Testing first also matters because operator[] would insert a zero
                // time.
                if (!nsPerOp_.contains(name)) continue;
                const double ns = nsPerOp_[name];
                // The temporary strings live until the printf call ends, so their c_str pointers
                // stay valid for it.
                std::printf("%-16s %10.3f %12s %12s %12s\n", name.c_str(), ns, Ratio(ns, op, "int64").c_str(),
                            Ratio(ns, op, "double").c_str(), Ratio(ns, op, "fix16").c_str());
            }
        }
#ifndef NDEBUG
        std::printf("\nnote: built without NDEBUG; the targets apply to the release preset\n");
#endif
        // The verdicts are only printed; a missed target does not change the exit code.
        std::printf("\ntargets: add/FP <= 2x int64 (%s), mul/FP <= 2x int64 (%s), sin/FP < 10 ns (%s), "
                    "div/FP <= 3x fix16 (%s)\n",
                    Check("add/FP", "add/int64", 2.0).c_str(), Check("mul/FP", "mul/int64", 2.0).c_str(),
                    nsPerOp_.contains("sin/FP") ? (nsPerOp_["sin/FP"] < 10.0 ? "met" : "MISSED") : "not run",
                    Check("div/FP", "div/fix16", 3.0).c_str());
    }

private:
    // Time of this row over the peer's for the same operation: 3.0 ns against 1.5 ns gives
    // "2.00x", and below 1 the row is the faster one. A peer with no usable time, such as int64
    // for sqrt, gives "-".
    std::string Ratio(double ns, const char* op, const char* peer) {
        const std::string name = std::string(op) + "/" + peer;
        if (!nsPerOp_.contains(name) || nsPerOp_[name] <= 0) return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", ns / nsPerOp_[name]);
        return text;
    }
    // Compares two measured names against an inclusive limit; if either is absent the answer is
    // "not run" rather than a miss.
    std::string Check(const char* mine, const char* peer, double limit) {
        if (!nsPerOp_.contains(mine) || !nsPerOp_.contains(peer)) return "not run";
        char text[48];
        const double ratio = nsPerOp_[mine] / nsPerOp_[peer];
        // The verdict uses the unrounded ratio, so 2.004 against a limit of 2 prints "2.00x,
        // MISSED".
        std::snprintf(text, sizeof text, "%.2fx, %s", ratio, ratio <= limit ? "met" : "MISSED");
        return text;
    }

    // Nanoseconds per operation by "operation/peer", filled by ReportRuns and read by Finalize and
    // its helpers.
    std::map<std::string, double> nsPerOp_;
};

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left, such as a mistyped flag, ends
    // the program before a long run starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
