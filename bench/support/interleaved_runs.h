#pragma once

#include <vector>

#include <benchmark/benchmark.h>

// Starts the library with the repetitions of every benchmark taking turns in
// a random order, so that a moment when the machine is busier, or its memory
// more scattered, weighs on a figure and its bound alike. Flags given on the
// command line still apply and may turn this off again.
inline void InitializeInterleaved(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}
