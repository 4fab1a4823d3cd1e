// The rasteriser's fill: random paths, any float at all, on random canvas sizes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "front_ends/window/raster.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Up to a quarter of a million pixels, in any shape from 5000 x 52 to 1 x 262144.
  const int w = in.ConsumeIntegralInRange(0, 5000);
  const int h = in.ConsumeIntegralInRange(0, (1 << 18) / std::max(w, 1));
  const bool anyBits = in.ConsumeBool();  // else points near the canvas, where coverage is worked out
  stage::sdl::Path path(in.ConsumeIntegralInRange(0, 4));
  for (auto& contour : path) {
    contour.resize(in.ConsumeIntegralInRange(0, 64));
    for (auto& p : contour) {
      if (anyBits) {
        p = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
      } else {
        p = {in.ConsumeFloatingPointInRange<float>(-2.0f * w - 4, 3.0f * w + 4),
             in.ConsumeFloatingPointInRange<float>(-2.0f * h - 4, 3.0f * h + 4)};
      }
    }
  }
  const stage::Color colour{in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
                            in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>()};
  stage::sdl::Canvas canvas(w, h);
  canvas.fill(path, colour);
  canvas.fill(path, colour);  // again over what is there, reusing the accumulation
  return 0;
}
