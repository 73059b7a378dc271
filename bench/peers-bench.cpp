// The peer libraries' nearest operations, in the same run as the effects: pixman's
// compositing, scaling and rotation, OpenCV's warps, remaps, pixelation and HSV round
// trip. Single-threaded, 32-bit pixels (OpenCV's HSV on 3-byte pixels), soft random alpha.
// Each case is named by what it does, so that a blend is set beside a blend: pixman's
// `_src` cases replace the destination and its `_over` cases blend into it; OpenCV's cases
// write their result without blending (`_noblend`).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/bench-counters.h"

namespace tessera::bench {
namespace {

// Times comparable operations of pixman and OpenCV on square images of seeded random pixels. Each
// case prepares its images, transform or map before the loop, so only the library call is timed,
// except where a case also rebuilds its map or shifts hue inside the loop. Results are reported
// per destination pixel, including pixels that a rotation leaves without a source. The angle
// matches the 30 in the case names.
constexpr double kRotateDegrees = 30.0;
constexpr double kPi = 3.14159265358979323846;

// Premultiplied a8r8g8b8 with soft alpha: every channel at most the pixel's alpha.
std::vector<std::uint32_t> SoftPixels(int size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
  for (auto& p : out) {
    const std::uint32_t a = random() & 0xffu;
    // Scaling by a keeps each channel within the alpha: 200 with alpha 128 becomes 200 * 128 / 255
    // = 100. The over operator assumes this, as its sum of source and dimmed destination then
    // stays within a byte.
    const std::uint32_t r = (random() & 0xffu) * a / 255, g = (random() & 0xffu) * a / 255,
                        b = (random() & 0xffu) * a / 255;
    p = a << 24 | r << 16 | g << 8 | b;
  }
  return out;
}

struct PixmanImages {
  PixmanImages(int srcSize, int dstSize)
      : srcPixels(SoftPixels(srcSize, 5)), dstPixels(SoftPixels(dstSize, 6)), dstSize(dstSize) {
    // pixman uses the vectors' storage directly and does not free it, so the vectors must not be
    // resized while the images exist. The stride is in bytes, hence the 4. The destructor body
    // drops the images before the vectors are destroyed.
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, srcSize, srcSize, srcPixels.data(), srcSize * 4);
    dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, dstSize, dstSize, dstPixels.data(), dstSize * 4);
  }
  ~PixmanImages() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
  void Composite(pixman_op_t op) {
    // No mask is used and all origins are 0. The area is that of the destination; a transform set
    // on the source decides which source pixels it reads.
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, dstSize, dstSize);
  }
  std::vector<std::uint32_t> srcPixels, dstPixels;
  int dstSize;
  pixman_image_t* src = nullptr;
  pixman_image_t* dst = nullptr;
};

void PixmanComposite(benchmark::State& state, int size, pixman_op_t op) {
  PixmanImages images(size, size);
  for (auto _ : state) {
    images.Composite(op);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

void PixmanScale2(benchmark::State& state, int size, pixman_filter_t filter, pixman_op_t op) {
  PixmanImages images(size / 2, size);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(images.src, &t);
  pixman_image_set_filter(images.src, filter, nullptr, 0);
  for (auto _ : state) {
    images.Composite(op);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

void PixmanRotate(benchmark::State& state, int size, pixman_filter_t filter, pixman_op_t op) {
  PixmanImages images(size, size);
  // Destination to source: about the centre by the angle.
  const double c = size / 2.0, a = kRotateDegrees * kPi / 180.0;
  pixman_f_transform_t f;
  pixman_f_transform_init_translate(&f, -c, -c);
  pixman_f_transform_rotate(&f, nullptr, std::cos(a), std::sin(a));
  pixman_f_transform_translate(&f, nullptr, c, c);
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(images.src, &t);
  pixman_image_set_filter(images.src, filter, nullptr, 0);
  for (auto _ : state) {
    images.Composite(op);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

cv::Mat RandomMat(int size, int type, std::uint32_t seed) {
  cv::Mat m(size, size, type);
  cv::theRNG().state = seed;
  // The upper bound is exclusive, so 256 yields bytes from 0 to 255. Setting the generator's state
  // first makes the contents repeatable for a given seed.
  cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(256));
  return m;
}

void OpenCvRotate(benchmark::State& state, int size, int interpolation) {
  // The thread count is a global OpenCV setting; each OpenCV case sets it itself, so it holds even
  // when a filter selects one case alone.
  cv::setNumThreads(1);
  const cv::Mat src = RandomMat(size, CV_8UC4, 7);
  cv::Mat dst = RandomMat(size, CV_8UC4, 8);
  const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(size / 2.0f, size / 2.0f), kRotateDegrees, 1.0);
  for (auto _ : state) {
    // The transparent border leaves destination pixels without a source untouched, so dst has to
    // exist beforehand at the right size and type. The matrix describes source to destination, and
    // warpAffine inverts it itself. Pixels are overwritten, not blended by alpha.
    cv::warpAffine(src, dst, m, dst.size(), interpolation, cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

// A swirl's map: every pixel turned about the centre by an angle that falls from `degrees`
// at the centre to 0 at the box's edge.
void SwirlMap(int size, double degrees, cv::Mat& mapX, cv::Mat& mapY) {
  const double c = size / 2.0, radius = size / 2.0, top = degrees * kPi / 180.0;
  for (int y = 0; y < size; ++y) {
    float* mx = mapX.ptr<float>(y);
    float* my = mapY.ptr<float>(y);
    for (int x = 0; x < size; ++x) {
      const double dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
      // At size 1024 and 90 degrees, the point (768, 512) lies 256 from the centre, half the
      // radius, so it turns by 45 degrees and reads from about (693, 693). Beyond the radius the
      // angle is 0 and a pixel maps to itself.
      const double a = r < radius ? top * (1.0 - r / radius) : 0.0;
      const double s = std::sin(a), k = std::cos(a);
      mx[x] = static_cast<float>(c + dx * k - dy * s);
      my[x] = static_cast<float>(c + dx * s + dy * k);
    }
  }
}

void OpenCvRemapSwirl(benchmark::State& state, int size, int interpolation, bool rebuildMap) {
  cv::setNumThreads(1);
  const cv::Mat src = RandomMat(size, CV_8UC4, 9);
  cv::Mat dst = RandomMat(size, CV_8UC4, 10);
  cv::Mat mapX(size, size, CV_32FC1), mapY(size, size, CV_32FC1);
  SwirlMap(size, 90.0, mapX, mapY);
  double degrees = 90.0;
  for (auto _ : state) {
    // The rebuild is inside the timed loop on purpose of the per-frame case; the angle grows by 6
    // degrees first, so the first rebuilt map uses 96. Otherwise the map made before the loop is
    // reused.
    if (rebuildMap) SwirlMap(size, degrees += 6.0, mapX, mapY);
    cv::remap(src, dst, mapX, mapY, interpolation, cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

void OpenCvPixelate(benchmark::State& state, int size) {
  cv::setNumThreads(1);
  const cv::Mat src = RandomMat(size, CV_8UC4, 11);
  cv::Mat small, dst;
  for (auto _ : state) {
    // Area shrinking averages each 8 by 8 block to one pixel (1024 to 128), and nearest enlarging
    // spreads it back over the block. small and dst are allocated in the first pass and reused
    // after that, as their size and type do not change.
    cv::resize(src, small, cv::Size(size / 8, size / 8), 0, 0, cv::INTER_AREA);
    cv::resize(small, dst, src.size(), 0, 0, cv::INTER_NEAREST);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

void OpenCvHsvRoundTrip(benchmark::State& state, int size) {
  cv::setNumThreads(1);
  const cv::Mat src = RandomMat(size, CV_8UC3, 12);
  cv::Mat hsv, dst;
  constexpr int kHueShift = 60;  // 120 degrees in OpenCV's 0..179 hue
  for (auto _ : state) {
    cv::cvtColor(src, hsv, cv::COLOR_BGR2HSV);
    for (int y = 0; y < size; ++y) {
      std::uint8_t* p = hsv.ptr<std::uint8_t>(y);
      for (int x = 0; x < size; ++x) {
        const int h = p[3 * x] + kHueShift;
        // One subtraction is enough, since the largest sum is 179 + 60 = 239; for example 150
        // becomes 210 and wraps to 30. Without it the byte would hold a hue outside OpenCV's
        // range.
        p[3 * x] = static_cast<std::uint8_t>(h >= 180 ? h - 180 : h);
      }
    }
    cv::cvtColor(hsv, dst, cv::COLOR_HSV2BGR);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

}  // namespace

void RegisterPeerCases() {
  struct PixmanOp {
    pixman_op_t op;
    const char* suffix;
  };
  constexpr PixmanOp kPixmanOps[] = {{PIXMAN_OP_SRC, "_src"}, {PIXMAN_OP_OVER, "_over"}};
  struct PixmanFilter {
    pixman_filter_t filter;
    const char* name;
  };
  constexpr PixmanFilter kPixmanFilters[] = {{PIXMAN_FILTER_NEAREST, "_nearest"},
                                             {PIXMAN_FILTER_BILINEAR, "_bilinear"}};
  for (int size : kSizes) {
    const std::string s = "/32/" + std::to_string(size);
    const auto name = [&](const std::string& what) { return "peer/" + what + s; };
    for (const PixmanOp& op : kPixmanOps) {
      Register(name(std::string("pixman") + op.suffix), PixmanComposite, size, op.op);
      for (const PixmanFilter& f : kPixmanFilters) {
        Register(name(std::string("pixman_scale2") + f.name + op.suffix), PixmanScale2, size, f.filter, op.op);
        Register(name(std::string("pixman_rotate30") + f.name + op.suffix), PixmanRotate, size, f.filter, op.op);
      }
    }
    Register(name("opencv_warp_rotate30_nearest_noblend"), OpenCvRotate, size, cv::INTER_NEAREST);
    Register(name("opencv_warp_rotate30_linear_noblend"), OpenCvRotate, size, cv::INTER_LINEAR);
    Register(name("opencv_remap_swirl_nearest_noblend"), OpenCvRemapSwirl, size, cv::INTER_NEAREST, false);
    Register(name("opencv_remap_swirl_linear_noblend"), OpenCvRemapSwirl, size, cv::INTER_LINEAR, false);
    Register(name("opencv_remap_swirl_linear_map_per_frame_noblend"), OpenCvRemapSwirl, size, cv::INTER_LINEAR, true);
    Register(name("opencv_pixelate8_noblend"), OpenCvPixelate, size);
    Register(name("opencv_hsv_round_trip_noblend"), OpenCvHsvRoundTrip, size);
  }
}

}  // namespace tessera::bench
