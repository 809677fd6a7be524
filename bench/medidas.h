#pragma once
// Figures of a benchmark's repeated runs.
#include <algorithm>
#include <vector>

namespace medidas {

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double minimo(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

}  // namespace medidas
